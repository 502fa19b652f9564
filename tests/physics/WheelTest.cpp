// A four-wheel test car on raycast wheels: suspension, drive, brakes and steering.
#include "platform/physics/WheelCollider.h"
#include "tests/physics/PhysicsFixture.h"

#include <cmath>

namespace physics_test {
namespace {

class CarTest : public PhysicsTest {
  protected:
    GameObject* car = nullptr;
    Rigidbody* rb = nullptr;
    WheelCollider* wheels[4] = {};  // front left, front right, rear left, rear right

    void SetUp() override {
        box("Ground", {0, -0.5f, 0}, {400, 1, 400});
        car = object("Car", {0, 1.0f, 0});
        rb = car->addComponent<Rigidbody>();
        rb->setMass(1000.0f);
        car->addComponent<BoxCollider>()->setSize({1.8f, 0.5f, 4.0f});
        const Vector3 at[4] = {{-0.9f, 0, 1.4f}, {0.9f, 0, 1.4f}, {-0.9f, 0, -1.4f}, {0.9f, 0, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = object("Wheel" + std::to_string(i), car->transform().transformPoint(at[i]), car);
            wheels[i] = w->addComponent<WheelCollider>();
            wheels[i]->setRadius(0.4f);
            wheels[i]->setSuspensionDistance(0.3f);
        }
        simulate(2.0f);
    }
    float forwardSpeed() const { return Vector3::dot(rb->velocity(), car->transform().forward()); }
    float sidewaysSpeed() const { return Vector3::dot(rb->velocity(), car->transform().right()); }
    void drive(float torque, float brake, float steer) {
        for (int i = 0; i < 4; ++i) {
            wheels[i]->setMotorTorque(torque);
            wheels[i]->setBrakeTorque(brake);
            wheels[i]->setSteerAngle(i < 2 ? steer : 0.0f);
        }
    }
    void expectUpright() {
        EXPECT_GT(Vector3::dot(car->transform().up(), Vector3::up()), 0.95f);
        EXPECT_GT(car->transform().position().y, 0.3f);
        EXPECT_LT(car->transform().position().y, 1.2f);
    }
};

TEST_F(CarTest, SettlesOnItsSuspensionWithWheelsOnTheGround) {
    expectUpright();
    EXPECT_LT(rb->velocity().magnitude(), 0.05f);
    for (auto* w : wheels) {
        EXPECT_TRUE(w->isGrounded());
        Vector3 pos;
        Quaternion rot;
        w->getWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, 0.4f, 0.02f);  // the wheel's bottom touches the ground
        // Partly compressed: between the rest-top point and full extension.
        const float drop = w->transform().position().y - pos.y;
        EXPECT_GT(drop, 0.05f);
        EXPECT_LT(drop, 0.3f);
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_NEAR(hit.force, 1000.0f * 9.81f / 4.0f, 150.0f);  // a quarter of the weight each
    }
}

TEST_F(CarTest, WheelPosesFollowTheSuspension) {
    Vector3 restPos;
    Quaternion rot;
    wheels[0]->getWorldPose(restPos, rot);
    const float restDrop = wheels[0]->transform().position().y - restPos.y;
    // Lifted into the air the wheels hang at full extension.
    car->transform().setPosition({0, 5, 0});
    rb->setVelocity(Vector3::zero());
    step();
    Vector3 pos;
    wheels[0]->getWorldPose(pos, rot);
    EXPECT_FALSE(wheels[0]->isGrounded());
    EXPECT_NEAR(wheels[0]->transform().position().y - pos.y, 0.3f, 1e-3f);
    // Pressed down, the suspension compresses further than at rest.
    car->transform().setPosition({0, restPos.y + restDrop - 0.15f, 0});
    rb->setVelocity(Vector3::zero());
    step();
    wheels[0]->getWorldPose(pos, rot);
    EXPECT_LT(wheels[0]->transform().position().y - pos.y, restDrop - 0.05f);
    EXPECT_NEAR(pos.y, 0.4f, 0.03f);
}

TEST_F(CarTest, MotorTorqueDrivesForwardAndBrakesStop) {
    drive(600.0f, 0.0f, 0.0f);
    Quaternion before, after;
    Vector3 p;
    wheels[2]->getWorldPose(p, before);
    simulate(3.0f);
    EXPECT_GT(forwardSpeed(), 3.0f);
    EXPECT_LT(std::fabs(sidewaysSpeed()), 0.05f);
    EXPECT_GT(car->transform().position().z, 3.0f);
    EXPECT_NEAR(car->transform().position().x, 0.0f, 0.05f);
    EXPECT_GT(wheels[2]->rpm(), 0.0f);
    // Rolling speed: rpm matches the ground speed at this radius.
    EXPECT_NEAR(wheels[2]->rpm() * 2.0f * 3.14159f / 60.0f * 0.4f, forwardSpeed(), 0.3f);
    step();
    wheels[2]->getWorldPose(p, after);
    EXPECT_GT(Quaternion::angle(before, after), 1.0f);  // the visible wheel spins
    expectUpright();
    // Negative torque reverses.
    const float fast = forwardSpeed();
    drive(0.0f, 3000.0f, 0.0f);
    simulate(0.5f);
    EXPECT_LT(forwardSpeed(), fast - 1.0f);
    simulate(3.0f);
    EXPECT_LT(std::fabs(forwardSpeed()), 0.05f);
    const float z = car->transform().position().z;
    simulate(1.0f);
    EXPECT_NEAR(car->transform().position().z, z, 0.02f);  // held by the brakes
    expectUpright();
    drive(-600.0f, 0.0f, 0.0f);
    simulate(2.0f);
    EXPECT_LT(forwardSpeed(), -1.5f);
}

TEST_F(CarTest, SteeringTurnsTheCar) {
    drive(300.0f, 0.0f, 0.0f);
    simulate(1.5f);
    ASSERT_GT(forwardSpeed(), 3.0f);
    // A gentle throttle through the turn keeps the demand within the tyres' grip.
    drive(100.0f, 0.0f, 25.0f);
    simulate(3.0f);
    const Vector3 f = car->transform().forward();
    const float heading = std::atan2(f.x, f.z) * 57.2958f;
    EXPECT_GT(heading, 30.0f);  // turned right, towards +X
    EXPECT_GT(car->transform().position().x, 1.0f);
    // Grip keeps it from sliding sideways much.
    EXPECT_LT(std::fabs(sidewaysSpeed()), 0.5f * std::fabs(forwardSpeed()) + 0.2f);
    expectUpright();
    // The other way.
    drive(100.0f, 0.0f, -25.0f);
    simulate(4.0f);
    const Vector3 g = car->transform().forward();
    EXPECT_LT(std::atan2(g.x, g.z) * 57.2958f, heading - 30.0f);
    expectUpright();
}

}  // namespace
}  // namespace physics_test
