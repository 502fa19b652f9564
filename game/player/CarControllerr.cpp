#include "game/player/CarControllerr.h"

#include "game/player/Joystick_Inputs.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace game {

void CarControllerr::onStart() {
    rb = getComponentInParent<engine::Rigidbody>();
    if (engine::GameObject* pad = world().findWithTag("Joystick"))
        joystick = pad->getComponent<Joystick_Inputs>();
    if (!joystick)
        engine::log::configFault(gameObject()->path(), "CarControllerr",
                                 "no Joystick_Inputs on an object tagged \"Joystick\"");
    // The wheel lists are checked once here; every frame skips a broken entry silently.
    for (size_t i = 0; i < wheels.size(); ++i) {
        if (!wheels[i])
            engine::log::configFault(gameObject()->path(), "CarControllerr",
                                     "wheels[" + std::to_string(i) + "] is empty");
        else if (i >= meshWheels.size() || !meshWheels[i])
            engine::log::configFault(gameObject()->path(), "CarControllerr",
                                     "meshWheels has no visible wheel for wheels[" + std::to_string(i) + "]");
    }
    massCenter();
}

void CarControllerr::massCenter() {
    if (!rb) {
        engine::log::configFault(gameObject()->path(), "CarControllerr",
                                 "no Rigidbody on the model or above it");
        return;
    }
    if (isPlayerModelFour) {
        engine::Vector3 c = rb->centerOfMass();
        c.y = 0.0f;
        rb->setCenterOfMass(c);
    } else {
        // The model's offset from its parent becomes the centre of mass, so moving the model in
        // the scene also changes the car's balance.
        rb->setCenterOfMass(transform().localPosition());
    }
}

void CarControllerr::Engine() {
    const float frame = world().time().deltaTime();
    const engine::Vector3 forward = transform().forward();
    const engine::Vector3 right = transform().right();
    const int count = static_cast<int>(wheels.size());
    for (int i = 0; i < count; ++i) {
        engine::WheelCollider* wheel = wheels[static_cast<size_t>(i)].get();
        if (!wheel) continue;  // reported at start
        wheel->getWorldPose(pos, rot);
        if (i < static_cast<int>(meshWheels.size()) && meshWheels[static_cast<size_t>(i)])
            meshWheels[static_cast<size_t>(i)]->transform().setPositionAndRotation(pos, rot);

        if (joystick) {
            const engine::Vector2 j = joystick->JoystickVec;
            joystickAuxMotor = engine::Vector3(forward.x * j.x, 0.0f, forward.z * j.y);
            joystickAuxSteer = engine::Vector3(right.x * j.x, 0.0f, right.z * j.y);
        }

        wheel->setMotorTorque(Torque * (joystickAuxMotor.x + joystickAuxMotor.z));
        // The length of the component-wise product, not of the dot product: a joystick
        // held square to an axis-aligned forward brakes as a released one does.
        wheel->setBrakeTorque(joystickAuxMotor.magnitude() < 0.1f ? Break : 0.0f);

        if (i == 0 || i == 1) steeringStep(*wheel, frame);
        // Four-wheel steering adds a step to all of the first four, so the front pair
        // takes two steps per frame.
        if (i <= 3 && isFourWheel) steeringStep(*wheel, frame);
    }
}

void CarControllerr::steeringStep(engine::WheelCollider& wheel, float frame) {
    const float target = Steer * (joystickAuxSteer.x + joystickAuxSteer.z);
    // With Steer 30 and a sideways drive of 0.5 the target is 15 degrees; a 0.02 s frame moves the
    // angle from 0 to 1.5.
    wheel.setSteerAngle(engine::mathf::lerp(wheel.steerAngle(), target, 5.0f * frame));
}

}  // namespace game
