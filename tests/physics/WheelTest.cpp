// A four-wheel test car on raycast wheels: suspension, drive, brakes and steering.
#include "platform/core/Layers.h"
#include "platform/physics/WheelCollider.h"
#include "tests/physics/PhysicsFixture.h"

#include <cmath>
#include <functional>

namespace physics_test {
namespace {

class CarTest : public PhysicsTest {
  public:
    // The scene changes of the cases below reach these.
    using PhysicsTest::box;
    using PhysicsTest::world;
    GameObject* ground = nullptr;
    GameObject* car = nullptr;
    Rigidbody* rb = nullptr;
    WheelCollider* wheels[4] = {};  // front left, front right, rear left, rear right

    void SetUp() override {
        ground = box("Ground", {0, -0.5f, 0}, {400, 1, 400});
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
    void TearDown() override { layers::resetToDefaults(); }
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

// Each wheel casts its suspension ray once a step: the cast after the step also serves the next
// step's forces while nothing moved in between.
TEST_F(CarTest, CastsOneSuspensionRayPerWheelPerStepWhileDriving) {
    drive(600.0f, 0.0f, 10.0f);
    step();
    const long long before = physics().stats().wheelCasts;
    step(50);
    EXPECT_EQ(physics().stats().wheelCasts - before, 4 * 50);
    // Code that moves scenery before every step makes the wheels look again only when it moves
    // something along their rays.
    GameObject* post = box("Post", {20, 0.5f, 20}, {1, 1, 1});
    GameObject* plate = box("Plate", {0, -0.05f, 0}, {40, 0.1f, 40});
    step();
    auto castsWhileMoving = [&](GameObject* moved) {
        const long long from = physics().stats().wheelCasts;
        const Vector3 at = moved->transform().position();
        for (int i = 1; i <= 10; ++i) {
            moved->transform().setPosition(at - Vector3{0, 0.001f * static_cast<float>(i), 0});
            step();
        }
        return physics().stats().wheelCasts - from;
    };
    EXPECT_EQ(castsWhileMoving(post), 4 * 10);
    EXPECT_EQ(castsWhileMoving(plate), 8 * 10);
}

// What game code does to the scene between two steps, and the ground the front-left wheel must
// find in the next step (no ground: in the air).
struct GroundChange {
    const char* name;
    std::function<void(CarTest&)> prepare;  // before the settled car's last step
    std::function<void(CarTest&)> change;   // between that step and the checked one
    const char* groundName;                 // null: not grounded
    float groundY;
};

void PrintTo(const GroundChange& c, std::ostream* os) {
    *os << c.name;
}

class WheelSeesGroundChange : public CarTest, public ::testing::WithParamInterface<GroundChange> {};

TEST_P(WheelSeesGroundChange, InTheNextStep) {
    const GroundChange& c = GetParam();
    if (c.prepare) c.prepare(*this);
    step();
    ASSERT_TRUE(wheels[0]->isGrounded());
    c.change(*this);
    step();
    WheelHit hit;
    if (!c.groundName) {
        EXPECT_FALSE(wheels[0]->isGrounded());
        EXPECT_FALSE(wheels[0]->getGroundHit(hit));
        return;
    }
    ASSERT_TRUE(wheels[0]->getGroundHit(hit));
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->gameObject()->name(), c.groundName);
    EXPECT_NEAR(hit.point.y, c.groundY, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WheelSeesGroundChange,
    ::testing::Values(
        GroundChange{"GroundMovedUp", nullptr,
                     [](CarTest& t) {
                         t.ground->transform().setPosition({0, -0.45f, 0});
                     },
                     "Ground", 0.05f},
        GroundChange{"GroundColliderDisabled", nullptr,
                     [](CarTest& t) { t.ground->getComponent<BoxCollider>()->setEnabled(false); }, nullptr,
                     0},
        GroundChange{"GroundObjectDeactivated", nullptr, [](CarTest& t) { t.ground->setActive(false); },
                     nullptr, 0},
        GroundChange{"GroundMadeATrigger", nullptr,
                     [](CarTest& t) { t.ground->getComponent<BoxCollider>()->setIsTrigger(true); }, nullptr,
                     0},
        GroundChange{"GroundGrownThicker", nullptr,
                     [](CarTest& t) {
                         t.ground->getComponent<BoxCollider>()->setSize({400, 1.2f, 400});
                     },
                     "Ground", 0.1f},
        GroundChange{"PlateAddedUnderTheCar", nullptr,
                     [](CarTest& t) {
                         t.box("Plate", {0, 0.05f, 0}, {10, 0.1f, 10});
                     },
                     "Plate", 0.1f},
        GroundChange{
            "PlateSwitchedOnAsTheGroundGoes",
            [](CarTest& t) {
                t.box("Plate", {0, 0.05f, 0}, {10, 0.1f, 10})->getComponent<BoxCollider>()->setEnabled(false);
            },
            [](CarTest& t) {
                t.ground->getComponent<BoxCollider>()->setEnabled(false);
                t.world.find("/Plate")->getComponent<BoxCollider>()->setEnabled(true);
            },
            "Plate", 0.1f},
        GroundChange{"BlockTeleportedUnderTheWheel",
                     [](CarTest& t) {
                         t.box("Block", {30, 0.1f, 30}, {0.6f, 0.2f, 0.6f}, 50.0f);
                     },
                     [](CarTest& t) {
                         const Vector3 w = t.wheels[0]->transform().position();
                         t.world.find("/Block")->transform().setPosition({w.x, 0.1f, w.z});
                     },
                     "Block", 0.2f},
        GroundChange{"CarTeleportedOntoAPlatform",
                     [](CarTest& t) {
                         t.box("Platform", {60, 0.5f, 0}, {10, 1, 10});
                     },
                     [](CarTest& t) {
                         t.car->transform().setPosition(t.car->transform().position() + Vector3{60, 1, 0});
                     },
                     "Platform", 1.0f},
        GroundChange{"GroundMovedToALayerTheCarMisses", [](CarTest&) { layers::setCollides(0, 6, false); },
                     [](CarTest& t) { t.ground->setLayer(6); }, nullptr, 0},
        GroundChange{"LayersMadeToMissTheGround", [](CarTest& t) { t.ground->setLayer(6); },
                     [](CarTest&) { layers::setCollides(0, 6, false); }, nullptr, 0}),
    [](const ::testing::TestParamInfo<GroundChange>& info) { return std::string(info.param.name); });

// The main level's car: a light body that code drives by setting its horizontal velocity each
// step (the vertical one is the physics'), on four soft raycast wheels. Driving over a low
// step (a flattened wreck, a kerb) lifts it onto the step, and not into the air: the damper
// answers the body's motion, not the jump of the ground under the wheel.
struct Kerb {
    const char* name;
    float height;  // of the step's top over the ground
    float speed;   // m/s, straight at the step
};

void PrintTo(const Kerb& k, std::ostream* os) {
    *os << k.name;
}

class DriveOverKerb : public PhysicsTest, public ::testing::WithParamInterface<Kerb> {};

TEST_P(DriveOverKerb, LiftsTheCarOntoItWithoutALeap) {
    const Kerb& k = GetParam();
    box("Ground", {0, -0.5f, 0}, {40, 1, 200});
    box("Step", {0, k.height * 0.5f, 12}, {12, k.height, 6});
    GameObject* car = object("Car", {0, 0.6f, 0});
    auto* rb = car->addComponent<Rigidbody>();
    rb->setMass(1.0f);
    rb->setConstraints(RigidbodyConstraints::FreezeRotation);
    auto* body = car->addComponent<BoxCollider>();
    body->setSize({1.7f, 0.8f, 3.6f});
    body->setCenter({0, 0.25f, 0});
    for (float x : {-0.95f, 0.95f})
        for (float z : {-1.25f, 1.25f}) {
            auto* w = object("Wheel", car->transform().transformPoint({x, -0.05f, z}), car)
                          ->addComponent<WheelCollider>();
            w->setRadius(0.35f);
            w->setSuspensionDistance(0.25f);
            w->setSpring(60.0f);
            w->setDamper(6.0f);
            w->setMass(1.0f);
        }
    simulate(1.0f);
    const float rest = car->transform().position().y;
    float highest = rest;
    for (int i = 0; i < 150; ++i) {  // 3 s: onto the step, along it and off its far side
        rb->setVelocity({0, rb->velocity().y, k.speed});
        step();
        highest = std::max(highest, car->transform().position().y);
    }
    EXPECT_LT(highest - rest, k.height + 0.35f) << "rest at " << rest;
    EXPECT_GT(car->transform().position().z, 12.0f + 3.0f) << "the car got over the step";
}

INSTANTIATE_TEST_SUITE_P(Cases, DriveOverKerb,
                         ::testing::Values(Kerb{"Kerb", 0.2f, 10.0f}, Kerb{"Step", 0.3f, 12.0f},
                                           Kerb{"FlattenedWreck", 0.45f, 12.0f},
                                           Kerb{"FlattenedFast", 0.45f, 16.0f}),
                         [](const ::testing::TestParamInfo<Kerb>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace physics_test
