/*
 * Fires Onhitground whenever a collider on an object tagged "Ground" enters.
 */
#include "game/world/Seesaw.h"

#include "platform/physics/Collider.h"

namespace game {

void Seesaw::onZoneEnter(engine::Collider& other) {
    if (other.gameObject()->compareTag("Ground")) Onhitground.invoke();
}

}  // namespace game
