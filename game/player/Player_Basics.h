// Drives the player's car. Every physics step it sets the car's horizontal
// velocity from the joystick and the working speed, turns the visible model
// towards the drive direction and burns fuel in proportion to the speed driven.
// Letting go of the joystick gives one forward impulse (the release boost, charged
// by how long the joystick was held) and then brakes the car by friction until it
// stands. Records the respawn point at spawn markers and blocks the release boost
// inside "CantBost" zones. Sits on the car's root object with Status_Player, the
// rigid body and GrowupAUX.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <vector>

namespace engine {
class Rigidbody;
class Collider;
}  // namespace engine

namespace game {

class Joystick_Inputs;
class Status_Player;
class GrowupAUX;
class CarControllerr;

class Player_Basics : public engine::Component {
  public:
    engine::EventHook walkFeel;                     // every physics step in which the joystick drives the car
    float gasCost = 0.0f;                           // fuel units per second at full deflection
    engine::Ref<engine::GameObject> modelToRotate;  // the object whose rotation shows the heading
    bool bigSize = false;                           // the car is grown
    std::vector<engine::Ref<engine::GameObject>> cars;  // car models in purchase order
    engine::FeedbackPlayer outOfGasScaleFeel;
    engine::FeedbackPlayer outofGasThirdPercentFeel;
    engine::FeedbackPlayer growTimeIn;
    engine::FeedbackPlayer growTimeOut;
    engine::Ref<engine::GameObject> growUI;
    engine::FeedbackPlayer OnBoost;  // played at each release boost
    float boostForce = 0.0f;         // strength of the release boost
    float timerBoost = 0.0f;         // boost charge timer, seconds (charge = 0.5 - timerBoost)
    float fricctionValue = 0.0f;     // friction coefficient that brakes the coasting car
    bool canBoost = false;           // false until the car leaves a "CantBost" zone
    float oldDestructionValue = 0.0f;

    // Properties.
    float GasCost() const { return gasCost; }
    void setGasCost(float v) { gasCost = v; }
    // Length of the horizontal velocity read at the end of the last physics step.
    float Speed() const { return speed.magnitude(); }
    // The horizontal velocity (x, z) itself.
    engine::Vector2 horizontalVelocity() const { return speed; }
    bool CanMove() const { return canMove; }
    void setCanMove(bool v) { canMove = v; }
    const std::vector<engine::Ref<engine::GameObject>>& Cars() const { return cars; }
    void setCars(std::vector<engine::Ref<engine::GameObject>> v) { cars = std::move(v); }

    void onStart() override;
    void onPhysicsStep() override;
    void onZoneEnter(engine::Collider& other) override;
    void onZoneExit(engine::Collider& other) override;

    // Grows the car for ten seconds of game time: low fixed fuel burn, high wheel
    // destruction force, countdown display on. The first part of the grow-up runs
    // before this returns.
    void ConsumeGrowUpItem();

  private:
    engine::Routine WaitForGas(float oldValue);
    // The active car model's wheel drive (the entry of cars at the stored "indexBuyCar").
    CarControllerr* activeCarController();
    void setWheelForces(CarControllerr& car, float force);
    void storeReferences();
    void movement();
    void rotate();
    void setOrientation(const engine::Vector3& target);
    void Boost();
    void applyFriction();
    engine::Vector2 joystick() const;

    engine::Vector2 speed;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<Joystick_Inputs> input;
    engine::Ref<Status_Player> stat;
    bool canMove = true;
    engine::Ref<GrowupAUX> growupAux;
};

}  // namespace game
