/*
 * Registers the canvas with UiSystem while it is active, and triggers a layout pass when it
 * starts.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace engine {

void Canvas::onActivate() {
    world().system<UiSystem>().addCanvas(this);
}
void Canvas::onDeactivate() {
    world().system<UiSystem>().removeCanvas(this);
}
void Canvas::onStart() {
    world().system<UiSystem>().updateLayout();
}

}  // namespace engine
