/*
 * Moves the shared display each time a model is activated, so the model switched on last decides
 * its place.
 */
#include "game/player/CarDisplayMount.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace game {

void CarDisplayMount::onActivate() {
    engine::GameObject* d = display.get();
    if (!d) {
        engine::log::configFault(gameObject()->path(), "CarDisplayMount", "no display to place");
        return;
    }
    d->transform().setLocalPosition(position);
}

}  // namespace game
