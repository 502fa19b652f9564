// Wheel drive: torque and brake from the joystick along the model's forward axis,
// steering steps (two per frame on the front pair in four-wheel mode), the clamp of
// the steering factor, visible wheels following the wheel colliders, centre of mass.
#include "game/player/CarControllerr.h"
#include "game/player/Joystick_Inputs.h"
#include "game/registry/AllComponents.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game::test {
namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

constexpr float kTorque = 300.0f;
constexpr float kBreak = 900.0f;
constexpr float kSteer = 30.0f;

// A car body floating in empty space (no gravity, no ground) with one model that
// carries CarControllerr and 'wheelCount' wheel colliders with visible wheels.
struct DriveRig {
    engine::World world;
    engine::GameObject* car = nullptr;
    engine::Rigidbody* rb = nullptr;
    engine::GameObject* model = nullptr;
    CarControllerr* drive = nullptr;
    Joystick_Inputs* joy = nullptr;
    std::vector<engine::WheelCollider*> wheels;
    std::vector<engine::GameObject*> visible;

    explicit DriveRig(int wheelCount = 4, bool withJoystick = true) {
        registerAllComponents();
        engine::log::resetFaults();
        engine::log::clearRecent();
        world.time().setFixedDeltaTime(0.02f);
        world.system<engine::PhysicsWorld>().setGravity(Vector3::zero());
        if (withJoystick) {
            engine::GameObject* pad = world.createObject("Joystick");
            pad->setTag("Joystick");
            joy = pad->addComponent<Joystick_Inputs>();
        }
        car = world.createObject("Car");
        rb = car->addComponent<engine::Rigidbody>();
        rb->setUseGravity(false);
        model = world.createObject("Model", car);
        drive = model->addComponent<CarControllerr>();
        drive->Torque = kTorque;
        drive->Break = kBreak;
        drive->Steer = kSteer;
        for (int i = 0; i < wheelCount; ++i) {
            engine::GameObject* w = world.createObject("Wheel" + std::to_string(i), model);
            w->transform().setLocalPosition(Vector3(i % 2 ? 0.8f : -0.8f, 0.3f, i < 2 ? 1.2f : -1.2f - i));
            wheels.push_back(w->addComponent<engine::WheelCollider>());
            engine::GameObject* m = world.createObject("Mesh" + std::to_string(i), model);
            visible.push_back(m);
            drive->wheels.emplace_back(wheels.back());
            drive->meshWheels.emplace_back(m);
        }
    }
    void face(float heading) { car->transform().setRotation(Quaternion::euler(0.0f, heading, 0.0f)); }
    void hold(float x, float y) { joy->JoystickVec = Vector2(x, y); }
    void frame(float dt) { world.tick(dt); }
};

TEST(CarControllerrDrive, TorqueAndBrakeFollowTheJoystickAlongForward) {
    struct Case {
        const char* name;
        float heading;
        Vector2 j;
        float torque;  // per unit of Torque
        bool brakes;
    };
    const Case cases[] = {
        {"released", 0.0f, {0.0f, 0.0f}, 0.0f, true},
        {"straight ahead, full", 0.0f, {0.0f, 1.0f}, 1.0f, false},
        {"straight behind, full", 0.0f, {0.0f, -1.0f}, -1.0f, false},
        {"ahead of a car facing +X", 90.0f, {1.0f, 0.0f}, 1.0f, false},
        {"behind a car facing +X", 90.0f, {-1.0f, 0.0f}, -1.0f, false},
        {"half ahead", 0.0f, {0.0f, 0.5f}, 0.5f, false},
        {"square to an axis-aligned forward", 0.0f, {1.0f, 0.0f}, 0.0f, true},
        // Forward (0.707, 0, 0.707): the product (0.707, 0, 0) has length 0.707, no brake.
        {"diagonal car, joystick along X", 45.0f, {1.0f, 0.0f}, 0.70710677f, false},
        // Products of length 0.15 and 0.05 about the 0.1 limit: a weak push still drives, but brakes.
        {"diagonal car, small push", 45.0f, {0.15f, 0.15f}, 0.21213203f, false},
        {"diagonal car, smaller push", 45.0f, {0.05f, 0.05f}, 0.070710677f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DriveRig rig(5);
        rig.face(c.heading);
        rig.hold(c.j.x, c.j.y);
        rig.frame(0.02f);
        for (size_t i = 0; i < rig.wheels.size(); ++i) {
            SCOPED_TRACE("wheel " + std::to_string(i));
            EXPECT_NEAR(rig.wheels[i]->motorTorque(), c.torque * kTorque, 1e-2f);
            EXPECT_EQ(rig.wheels[i]->brakeTorque(), c.brakes ? kBreak : 0.0f);
        }
    }
}

TEST(CarControllerrDrive, FourWheelModeGivesTheFrontPairTwoSteeringStepsPerFrame) {
    struct Case {
        bool fourWheel;
        std::vector<float> afterOneFrame;  // per wheel, in units of the target angle
    };
    // Factor 5 x 0.05 = 0.25: one step goes a quarter of the way, two steps 0.25 + 0.75 x 0.25.
    const Case cases[] = {
        {false, {0.25f, 0.25f, 0.0f, 0.0f, 0.0f}},
        {true, {0.4375f, 0.4375f, 0.25f, 0.25f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fourWheel ? "four-wheel" : "two-wheel");
        DriveRig rig(5);
        rig.drive->isFourWheel = c.fourWheel;
        rig.hold(1.0f, 0.0f);  // straight to the right of a car facing +Z: target = Steer
        rig.frame(0.05f);
        for (size_t i = 0; i < rig.wheels.size(); ++i)
            EXPECT_NEAR(rig.wheels[i]->steerAngle(), c.afterOneFrame[i] * kSteer, 1e-4f) << "wheel " << i;
        // Released: the angles ease back towards 0 by the same law; wheel 4 never moves.
        rig.hold(0.0f, 0.0f);
        rig.frame(0.05f);
        const float back = c.fourWheel ? 0.75f * 0.75f : 0.75f;
        EXPECT_NEAR(rig.wheels[0]->steerAngle(), c.afterOneFrame[0] * kSteer * back, 1e-4f);
        EXPECT_EQ(rig.wheels[4]->steerAngle(), 0.0f);
    }
}

TEST(CarControllerrDrive, SteeringFactorIsClampedAtFramesOfOneFifthSecond) {
    struct Case {
        float frame;
        float fraction;  // of the way to the target after one frame (one step)
    };
    const Case cases[] = {{0.02f, 0.1f}, {0.1f, 0.5f}, {0.2f, 1.0f}, {0.5f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame);
        DriveRig rig(2);
        rig.face(90.0f);       // right is -Z
        rig.hold(0.0f, 1.0f);  // joystick along +Z: target = -Steer
        rig.frame(c.frame);
        EXPECT_NEAR(rig.wheels[0]->steerAngle(), -kSteer * c.fraction, 1e-4f);
        EXPECT_NEAR(rig.wheels[1]->steerAngle(), -kSteer * c.fraction, 1e-4f);
    }
}

TEST(CarControllerrDrive, VisibleWheelsTakeTheWheelCollidersPoses) {
    DriveRig rig(4);
    rig.face(30.0f);
    rig.hold(0.3f, 0.9f);
    for (int f = 0; f < 10; ++f) {
        rig.frame(1.0f / 60.0f);
        for (size_t i = 0; i < rig.wheels.size(); ++i) {
            Vector3 p;
            Quaternion q;
            rig.wheels[i]->getWorldPose(p, q);
            EXPECT_LT(Vector3::distance(rig.visible[i]->transform().position(), p), 1e-5f) << "wheel " << i;
            EXPECT_GT(std::abs(Quaternion::dot(rig.visible[i]->transform().rotation(), q)), 0.99999f);
        }
    }
    // The last pose read is that of the last wheel.
    Vector3 p;
    Quaternion q;
    rig.wheels[3]->getWorldPose(p, q);
    EXPECT_LT(Vector3::distance(rig.drive->Pos(), p), 1e-5f);
}

TEST(CarControllerrDrive, CentreOfMassRulePerModel) {
    {
        SCOPED_TRACE("model four: the body's own centre, height 0");
        DriveRig rig;
        rig.drive->isPlayerModelFour = true;
        rig.rb->setCenterOfMass(Vector3(0.2f, 0.7f, -0.4f));
        rig.world.flushStarts();
        EXPECT_EQ(rig.rb->centerOfMass(), Vector3(0.2f, 0.0f, -0.4f));
    }
    {
        SCOPED_TRACE("other models: the model's local position");
        DriveRig rig;
        rig.model->transform().setLocalPosition(Vector3(0.0f, -0.35f, 0.25f));
        rig.world.flushStarts();
        EXPECT_EQ(rig.rb->centerOfMass(), Vector3(0.0f, -0.35f, 0.25f));
    }
}

TEST(CarControllerrDrive, WithoutJoystickTheCarBrakesAndTheFaultIsReportedOnce) {
    DriveRig rig(4, /*withJoystick=*/false);
    for (int f = 0; f < 3; ++f) rig.frame(0.02f);
    for (auto* w : rig.wheels) {
        EXPECT_EQ(w->motorTorque(), 0.0f);
        EXPECT_EQ(w->brakeTorque(), kBreak);
        EXPECT_EQ(w->steerAngle(), 0.0f);
    }
    EXPECT_EQ(engine::log::countRecent(
                  "config: [/Car/Model] CarControllerr: no Joystick_Inputs on an object tagged "
                  "\"Joystick\""),
              1);
}

TEST(CarControllerrDrive, BrokenWheelListsAreSkippedNotFollowed) {
    DriveRig rig(3);
    rig.drive->wheels[1] = nullptr;    // an empty entry
    rig.drive->meshWheels.pop_back();  // one visible wheel short
    rig.hold(0.0f, 1.0f);
    for (int f = 0; f < 2; ++f) rig.frame(0.02f);
    EXPECT_EQ(rig.wheels[0]->motorTorque(), kTorque);
    EXPECT_EQ(rig.wheels[1]->motorTorque(), 0.0f);     // not reached through the list
    EXPECT_EQ(rig.wheels[2]->motorTorque(), kTorque);  // still driven without a visible wheel
    EXPECT_EQ(engine::log::countRecent("config: [/Car/Model] CarControllerr: wheels[1] is empty"), 1);
    EXPECT_EQ(engine::log::countRecent(
                  "config: [/Car/Model] CarControllerr: meshWheels has no visible wheel for wheels[2]"),
              1);
}

}  // namespace
}  // namespace game::test
