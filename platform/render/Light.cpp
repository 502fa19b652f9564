/*
 * Keeps the light in RenderSystem's list while it is active; removal tolerates a system already
 * gone.
 */
#include "platform/render/Light.h"

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace engine {

void Light::onActivate() {
    world().system<RenderSystem>().add(this);
}
void Light::onDeactivate() {
    if (auto* rs = world().findSystem<RenderSystem>()) rs->remove(this);
}

}  // namespace engine
