// Drives the wheel colliders of one car model from the joystick: motor torque from
// how far the joystick points along the model's forward axis, the brake while that
// drive is near zero, and a smoothed steering angle from how far it points along
// the model's right axis. Copies each wheel collider's pose onto its visible wheel.
// Sets the car body's centre of mass once at start. The per-level upgrade hooks and
// the wheel arrays are read and changed by the upgrade effects and the grow-up.
// Sits on each car model (a child of the car's root object, which has the body).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <vector>

namespace engine {
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace game {

class Joystick_Inputs;

class CarControllerr : public engine::Component {
  public:
    std::vector<engine::EventHook> onSpeedBuy;                // one per body-speed upgrade level
    std::vector<engine::EventHook> onDamageBuy;               // one per tyre-damage upgrade level
    std::vector<engine::Ref<engine::WheelCollider>> wheels;   // physics wheels; 0 and 1 steer
    std::vector<engine::Ref<engine::GameObject>> meshWheels;  // visible wheels, same order as wheels
    float Torque = 0.0f;                                      // motor torque per unit of forward drive
    float Break = 0.0f;              // brake torque while the forward drive is near zero
    float Steer = 0.0f;              // steering degrees per unit of sideways drive
    bool isFourWheel = false;        // wheels 2 and 3 steer too
    bool isPlayerModelFour = false;  // centre of mass: the body's own, lowered to height 0

    // Properties.
    std::vector<engine::EventHook>& OnSpeedBuy() { return onSpeedBuy; }
    void setOnSpeedBuy(std::vector<engine::EventHook> v) { onSpeedBuy = std::move(v); }
    std::vector<engine::EventHook>& OnDamageBuy() { return onDamageBuy; }
    void setOnDamageBuy(std::vector<engine::EventHook> v) { onDamageBuy = std::move(v); }
    std::vector<engine::Ref<engine::WheelCollider>>& Wheels() { return wheels; }
    void setWheels(std::vector<engine::Ref<engine::WheelCollider>> v) { wheels = std::move(v); }
    std::vector<engine::Ref<engine::GameObject>>& MeshWheels() { return meshWheels; }
    void setMeshWheels(std::vector<engine::Ref<engine::GameObject>> v) { meshWheels = std::move(v); }

    void onStart() override;
    void onFrame() override { Engine(); }

    // Sets the body's centre of mass by the model's rule.
    void massCenter();
    // One frame of drive: pose sync, torque, brake and steering for every wheel.
    void Engine();

    // Working values, readable for watches and tests.
    engine::Vector3 JoystickAuxMotor() const { return joystickAuxMotor; }
    engine::Vector3 JoystickAuxSteer() const { return joystickAuxSteer; }
    engine::Vector3 Pos() const { return pos; }

  private:
    // Eases wheel i's steering angle towards its target by 5 x frame (at most all the way).
    void steeringStep(engine::WheelCollider& wheel, float frame);

    engine::Ref<engine::Rigidbody> rb;
    engine::Vector3 pos;
    engine::Quaternion rot;
    engine::Ref<Joystick_Inputs> joystick;
    engine::Vector3 joystickAuxMotor;
    engine::Vector3 joystickAuxSteer;
};

// Holds a car model's per-part damage hooks; nothing in the game invokes them yet.
class CarPieceFeels : public engine::Component {
  public:
    std::vector<engine::EventHook> partsDamage;
};

}  // namespace game
