#include "game/player/CarBoostScript.h"

#include "game/player/Status_Player.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace game {

void CarBoostScript::onZoneEnter(engine::Collider& other) {
    // Only the car's root object counts, so a car with several colliders boosts once.
    Status_Player* car = other.gameObject()->getComponent<Status_Player>();
    if (!car) return;
    activeFeel.invoke();
    car->AddSpeed(car->Speed() * gainPercent / 100.0f);  // ignored in reserve
}

void CarBoostScript::onZoneExit(engine::Collider& other) {
    Status_Player* car = other.gameObject()->getComponent<Status_Player>();
    if (!car) return;
    startRoutine(resetPlayer(engine::Ref<Status_Player>(car)));
}

engine::Routine CarBoostScript::resetPlayer(engine::Ref<Status_Player> car) {
    co_await engine::WaitSeconds{delay};
    impactFeel.invoke();
    if (!car) co_return;        // the car went away during the delay
    car->ResetSpeed();          // nothing in reserve
    car->downForce(downForce);  // nothing in reserve
}

}  // namespace game
