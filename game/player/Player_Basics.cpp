#include "game/player/Player_Basics.h"

#include "game/player/CarControllerr.h"
#include "game/player/GrowupAUX.h"
#include "game/player/Joystick_Inputs.h"
#include "game/player/Status_Player.h"
#include "game/player/WheelGrind.h"
#include "game/progress/SaveKeys.h"
#include "game/progress/SavedProgress.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>

namespace game {

using engine::Vector2;
using engine::Vector3;

void Player_Basics::onStart() {
    storeReferences();
}

void Player_Basics::storeReferences() {
    rb = getComponent<engine::Rigidbody>();
    engine::GameObject* pad = world().findWithTag("Joystick");
    input = pad ? pad->getComponent<Joystick_Inputs>() : nullptr;
    stat = getComponent<Status_Player>();
    growupAux = getComponent<GrowupAUX>();
    const std::string path = gameObject()->path();
    if (!rb) engine::log::configFault(path, "Player_Basics", "no Rigidbody on the car");
    if (!input)
        engine::log::configFault(path, "Player_Basics",
                                 "no Joystick_Inputs on an object tagged \"Joystick\"");
    if (!stat) engine::log::configFault(path, "Player_Basics", "no Status_Player on the car");
    if (!growupAux) engine::log::configFault(path, "Player_Basics", "no GrowupAUX on the car");
    if (!modelToRotate) engine::log::configFault(path, "Player_Basics", "modelToRotate is not set");
}

// A missing joystick reads as a released one, so callers need no null check.
Vector2 Player_Basics::joystick() const {
    return input ? input->JoystickVec : Vector2::zero();
}

void Player_Basics::onPhysicsStep() {
    if (!rb || !stat) return;  // reported once at start
    if (!canMove) {
        // Zeroes the vertical speed too, so a car frozen in the air does not fall.
        rb->setVelocity(Vector3::zero());
        return;
    }
    movement();
    rotate();
}

void Player_Basics::movement() {
    const float step = world().time().fixedDeltaTime();
    const Vector2 J = joystick();
    const float currentSpeed = stat->currentSpeed;
    if (J.magnitude() > 0.0f) {
        // Joystick x drives world x, its y drives world z, whatever the heading.
        rb->setVelocity(Vector3(J.x * currentSpeed, rb->velocity().y, J.y * currentSpeed));
        // Counts down only while driving and stops just below 0, which caps the boost charge
        // slightly above 0.5.
        if (timerBoost >= 0.0f) timerBoost -= step;
        // Burn in proportion to the speed actually driven. The burn divides by the working
        // speed, which slow-downs can take to 0 or below: then nothing is burnt this step, so
        // no infinity, NaN or negative burn (a refill) reaches the tank.
        if (currentSpeed > 0.0f) {
            // With gasCost 5, working speed 10 and a half-deflected joystick, the velocity is 5
            // and the amount 2.5 units per second; GasConsume applies the step time. The magnitude
            // includes vertical speed, so falling adds to the burn.
            const float amount = gasCost * rb->velocity().magnitude() / currentSpeed;
            if (std::isfinite(amount)) stat->GasConsume(amount);
        }
        walkFeel.invoke();
    } else if (!canBoost || stat->isReserve || (growupAux && growupAux->isGrowUp)) {
        rb->setVelocity(Vector3::zero());
        // After a blocked release the joystick must be held for about 2 seconds before the timer
        // drops below 0.5 and a charge builds up.
        timerBoost = 2.5f;
    } else {
        Boost();
        engine::log::debug("entrei");
    }
    const Vector3 v = rb->velocity();
    speed = Vector2(v.x, v.z);
}

void Player_Basics::Boost() {
    if (timerBoost < 0.5f) {
        const Vector3 f = transform().forward();
        rb->addForce(Vector3(f.x, 0.0f, f.z) * boostForce * (0.5f - timerBoost), engine::ForceMode::Impulse);
        timerBoost = 0.5f;
        OnBoost.play();
    } else {
        applyFriction();
    }
}

void Player_Basics::applyFriction() {
    const float step = world().time().fixedDeltaTime();
    const Vector3 v = rb->velocity();
    if (Vector3::scale(v, transform().forward()).magnitude() > 0.0f) {
        rb->addForce(-Vector3(v.x, 0.0f, v.z) * fricctionValue * step, engine::ForceMode::Force);
    } else {
        rb->setVelocity(Vector3::zero());
    }
}

void Player_Basics::rotate() {
    const Vector2 J = joystick();
    const Vector3 P = transform().position();
    const Vector3 T = P + Vector3(J.x, 0.0f, J.y);
    // A centred joystick gives T equal to P, and the model keeps its last heading.
    if (T != P) setOrientation(T);
}

void Player_Basics::setOrientation(const Vector3& target) {
    if (!modelToRotate) return;  // reported at start
    engine::Transform& model = modelToRotate->transform();
    const float step = world().time().fixedDeltaTime();
    const engine::Quaternion look =
        engine::Quaternion::lookRotation(target - model.position(), Vector3::up());
    model.setRotation(engine::Quaternion::lerp(model.rotation(), look, 4.0f * step));
}

void Player_Basics::onZoneEnter(engine::Collider& other) {
    engine::GameObject* zone = other.gameObject();
    if (zone->compareTag("SpawnPoint")) {
        const Vector3 z = zone->transform().position();
        // The car's own height, not the marker's: an airborne pass stores the airborne height.
        SavedProgress::writeSpawnPoint(world(), Vector3(z.x, transform().position().y, z.z));
    } else if (zone->compareTag("CantBost")) {
        // A release inside the zone now takes movement's stopping branch instead of reaching
        // Boost.
        canBoost = false;
    }
}

void Player_Basics::onZoneExit(engine::Collider& other) {
    // Zones are not counted: leaving either of two overlapping zones allows the boost.
    if (other.gameObject()->compareTag("CantBost")) canBoost = true;
}

void Player_Basics::ConsumeGrowUpItem() {
    outOfGasScaleFeel.stop();
    outofGasThirdPercentFeel.stop();
    // Status_Player reads this flag and skips the scale effects for low and empty fuel while it is
    // set.
    bigSize = true;
    // Saved before the next line overwrites gasCost; the routine carries it across the wait as its
    // own copy.
    const float oldValue = gasCost;
    gasCost = 0.1f;
    startRoutine(WaitForGas(oldValue));
}

engine::Routine Player_Basics::WaitForGas(float oldValue) {
    if (growUI)
        growUI->setActive(true);
    else
        engine::log::configFault(gameObject()->path(), "Player_Basics", "growUI is not set");
    growTimeIn.play();
    if (CarControllerr* car = activeCarController()) {
        const auto& wheels = car->MeshWheels();
        WheelGrind* first = wheels.empty() || !wheels[0] ? nullptr : wheels[0]->getComponent<WheelGrind>();
        if (first)
            oldDestructionValue = first->DestructionForce();
        else
            engine::log::configFault(car->gameObject()->path(), "Player_Basics",
                                     "no WheelDestroy on the first mesh wheel");
        setWheelForces(*car, 8.0f);
    }
    co_await engine::WaitSeconds{10.0f};
    // The car may have been changed meanwhile: restore the model active now.
    if (CarControllerr* car = activeCarController()) setWheelForces(*car, oldDestructionValue);
    bigSize = false;
    gasCost = oldValue;
    growTimeOut.play();
}

CarControllerr* Player_Basics::activeCarController() {
    const int index = SavedProgress::readInt(world(), SaveKeys::indexBuyCar);
    if (index < 0 || index >= static_cast<int>(cars.size()) || !cars[static_cast<size_t>(index)]) {
        engine::log::configFault(gameObject()->path(), "Player_Basics",
                                 "no car model at the stored indexBuyCar " + std::to_string(index));
        return nullptr;
    }
    CarControllerr* car = cars[static_cast<size_t>(index)]->getComponent<CarControllerr>();
    if (!car)
        engine::log::configFault(cars[static_cast<size_t>(index)]->path(), "Player_Basics",
                                 "no CarControllerr on the car model");
    return car;
}

void Player_Basics::setWheelForces(CarControllerr& car, float force) {
    for (const auto& wheel : car.MeshWheels()) {
        WheelGrind* w = wheel ? wheel->getComponent<WheelGrind>() : nullptr;
        if (w)
            w->setDestructionForce(force);
        else
            engine::log::configFault(car.gameObject()->path(), "Player_Basics",
                                     "a mesh wheel without WheelDestroy");
    }
}

}  // namespace game
