// Car movement: driving from the joystick, fuel burn, release boost charge and
// blocking, friction, turning, canMove, spawn points and no-boost zones.
#include "tests/game/player/CarRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace game::test {
namespace {

using engine::Vector3;

constexpr float kStep = 0.02f;
constexpr const char* kBoostLog = "test: boost";

// The rig with the car facing +X (so the release boost pushes along +X) or +Z, boosts logged.
struct DriveRig : CarRig {
    explicit DriveRig(bool faceX = true) {
        if (faceX) car->transform().setRotation(engine::Quaternion::euler(0.0f, 90.0f, 0.0f));
        basics->OnBoost = loggingSequence(car, kBoostLog);
        start();
        engine::log::clearRecent();
    }
    float vx() const { return rb->velocity().x; }
};

TEST(PlayerBasicsDrive, HeldJoystickSetsVelocityAndBurnsInProportion) {
    struct Case {
        float jx, jy;
        float burnPerSecond;
    };
    const Case cases[] = {{1.0f, 0.0f, 5.0f}, {0.5f, 0.0f, 2.5f}, {0.0f, -0.5f, 2.5f}, {0.6f, 0.8f, 5.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "J = (" << c.jx << ", " << c.jy << ")");
        DriveRig rig;
        int walked = 0;
        counting(rig.basics->walkFeel, walked);
        rig.hold(c.jx, c.jy);
        rig.step(50);  // one second
        const Vector3 v = rig.rb->velocity();
        EXPECT_NEAR(v.x, c.jx * 10.0f, 1e-4f);
        EXPECT_NEAR(v.z, c.jy * 10.0f, 1e-4f);
        EXPECT_NEAR(rig.basics->Speed(), std::hypot(c.jx, c.jy) * 10.0f, 1e-4f);
        EXPECT_NEAR(rig.stat->CurrentGas, 100.0f - c.burnPerSecond, 1e-3f);
        EXPECT_EQ(walked, 50);
        EXPECT_EQ(rig.hudFuelText->text, engine::numtext::general(rig.stat->CurrentGas));
    }
}

// The mended fault: the burn divides by the working speed. At 0 or below it burns nothing.
TEST(PlayerBasicsDrive, WorkingSpeedAtOrBelowZeroBurnsNothing) {
    struct Case {
        const char* name;
        float workingSpeed;
        float verticalVelocity;
    };
    const Case cases[] = {
        {"0 / 0 would be NaN", 0.0f, 0.0f},
        {"falling at speed 0 would be infinite", 0.0f, -3.0f},
        {"negative speed would refill the tank", -4.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DriveRig rig;
        rig.stat->SlowdownSpeed(10.0f - c.workingSpeed);
        ASSERT_EQ(rig.stat->currentSpeed, c.workingSpeed);
        rig.rb->setVelocity(Vector3(0.0f, c.verticalVelocity, 0.0f));
        rig.hold(1.0f, 0.0f);
        for (int i = 0; i < 10; ++i) {
            rig.step();
            ASSERT_TRUE(std::isfinite(rig.stat->CurrentGas));
        }
        EXPECT_EQ(rig.stat->CurrentGas, 100.0f);
        // The velocity still follows the joystick and the working speed.
        EXPECT_NEAR(rig.rb->velocity().x, c.workingSpeed, 1e-5f);
    }
}

TEST(PlayerBasicsBoost, ChargeFollowsTheTimer) {
    struct Case {
        const char* name;
        float timerBefore;
        int heldSteps;
        float chargeMin, chargeMax;  // 0.5 - timerBoost at release; 0 for no impulse
    };
    const Case cases[] = {
        {"from the start value any hold charges fully", 0.0f, 1, 0.52f, 0.52f},
        {"one step from the spent state", 0.5f, 1, kStep, kStep},
        {"ten steps from the spent state", 0.5f, 10, 10 * kStep, 10 * kStep},
        // The timer stops at its first negative value: 0.5 plus at most one step.
        {"a long hold is capped at 0.5 plus one step", 0.5f, 200, 0.5f, 0.5f + kStep},
        {"after a dead stop about two seconds charge nothing", 2.5f, 99, 0.0f, 0.0f},
        {"after a dead stop, a little more than two seconds", 2.5f, 110, 10 * kStep, 10 * kStep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DriveRig rig;
        rig.basics->canBoost = true;
        rig.basics->timerBoost = c.timerBefore;
        // Stand still while holding: a held joystick at speed 0 keeps the car in place.
        rig.stat->currentSpeed = 0.0f;
        rig.hold(1.0f, 0.0f);
        rig.step(c.heldSteps);
        rig.release();
        rig.step();  // the release step adds the impulse; the simulation applies it
        const bool fires = c.chargeMax > 0.0f;
        const float perCharge = rig.basics->boostForce / rig.rb->mass();
        EXPECT_GE(rig.vx(), c.chargeMin * perCharge - 1e-4f);
        EXPECT_LE(rig.vx(), c.chargeMax * perCharge + 1e-4f);
        EXPECT_EQ(engine::log::countRecent(kBoostLog), fires ? 1 : 0);
        if (fires)
            EXPECT_EQ(rig.basics->timerBoost, 0.5f);
        else
            EXPECT_GE(rig.basics->timerBoost, 0.5f);
        EXPECT_EQ(engine::log::countRecent("entrei"), 1);
        // Further released steps brake; they never fire a second impulse.
        rig.step(20);
        EXPECT_EQ(engine::log::countRecent(kBoostLog), fires ? 1 : 0);
        EXPECT_EQ(engine::log::countRecent("entrei"), 21);
    }
}

TEST(PlayerBasicsBoost, BlockedReleaseStopsDead) {
    struct Case {
        const char* name;
        bool canBoost, reserve, grown;
    };
    const Case cases[] = {
        {"inside a no-boost zone (the state at scene start)", false, false, false},
        {"in reserve", true, true, false},
        {"grown", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DriveRig rig;
        rig.basics->canBoost = c.canBoost;
        rig.stat->isReserve = c.reserve;
        rig.grow->setEnabled(c.grown);
        ASSERT_EQ(rig.grow->IsGrowUp(), c.grown);
        rig.hold(1.0f, 0.0f);
        rig.step(30);
        ASSERT_GT(rig.vx(), 1.0f);
        rig.release();
        rig.step();
        EXPECT_EQ(rig.rb->velocity(), Vector3::zero());
        EXPECT_EQ(rig.basics->Speed(), 0.0f);
        EXPECT_EQ(rig.basics->timerBoost, 2.5f);
        rig.step(5);
        EXPECT_EQ(rig.rb->velocity(), Vector3::zero());
        EXPECT_EQ(engine::log::countRecent(kBoostLog), 0);
        EXPECT_EQ(engine::log::countRecent("entrei"), 0);
    }
}

TEST(PlayerBasicsFriction, CoastingSlowsInProportionAndSidewaysStops) {
    DriveRig rig(false);  // forward exactly +Z
    rig.basics->canBoost = true;
    rig.basics->timerBoost = 0.5f;  // spent: releases only brake
    rig.rb->setVelocity(Vector3(1.0f, 0.0f, 8.0f));
    rig.step();
    // Force -v * fricctionValue * step over one step of a 1 kg body: dv = -v * 50 * 0.02 * 0.02,
    // on both horizontal axes.
    const float keep = 1.0f - 50.0f * kStep * kStep;
    EXPECT_NEAR(rig.rb->velocity().z, 8.0f * keep, 1e-4f);
    EXPECT_NEAR(rig.rb->velocity().x, 1.0f * keep, 1e-4f);
    float last = rig.rb->velocity().z;
    for (int i = 0; i < 100; ++i) {
        rig.step();
        ASSERT_LT(rig.rb->velocity().z, last);
        ASSERT_GT(rig.rb->velocity().z, 0.0f);
        last = rig.rb->velocity().z;
    }
    EXPECT_NEAR(last, 8.0f * std::pow(keep, 101.0f), 1e-3f);
    EXPECT_EQ(engine::log::countRecent(kBoostLog), 0);

    // Moving across the car's forward axis: the product with forward is zero, so it is zeroed.
    rig.rb->setVelocity(Vector3(3.0f, 0.0f, 0.0f));
    rig.step();
    EXPECT_EQ(rig.rb->velocity(), Vector3::zero());
    EXPECT_EQ(rig.basics->Speed(), 0.0f);
}

TEST(PlayerBasicsMove, CanMoveFalseHoldsTheCar) {
    DriveRig rig;
    rig.basics->setCanMove(false);
    rig.basics->timerBoost = 0.3f;
    const engine::Quaternion before = rig.car->transform().rotation();
    rig.rb->setVelocity(Vector3(4.0f, 2.0f, 1.0f));
    rig.hold(0.0f, 1.0f);
    rig.step(10);
    EXPECT_EQ(rig.rb->velocity(), Vector3::zero());
    EXPECT_EQ(rig.stat->CurrentGas, 100.0f);
    EXPECT_EQ(rig.basics->timerBoost, 0.3f);
    EXPECT_EQ(rig.car->transform().rotation(), before);
}

TEST(PlayerBasicsTurn, ModelTurnsTowardsTheDriveDirection) {
    DriveRig rig;          // facing +X (heading 90)
    rig.hold(0.0f, 1.0f);  // drive along +Z (heading 0)
    rig.step();
    // One step interpolates by 4 * step = 0.08 of the way.
    const float yaw = rig.car->transform().eulerAngles().y;
    EXPECT_GT(yaw, 90.0f - 8.5f);
    EXPECT_LT(yaw, 90.0f - 6.0f);
    rig.step(100);
    const engine::Quaternion look = engine::Quaternion::lookRotation(Vector3::forward());
    EXPECT_LT(engine::Quaternion::angle(rig.car->transform().rotation(), look), 1.0f);
    EXPECT_GT(rig.car->transform().forward().z, 0.999f);
    // Released, the heading stays.
    const engine::Quaternion held = rig.car->transform().rotation();
    rig.release();
    rig.step(5);
    EXPECT_EQ(rig.car->transform().rotation(), held);
}

TEST(PlayerBasicsZones, SpawnPointStoresZoneXZAndTheCarsHeight) {
    DriveRig rig;
    engine::GameObject* marker = rig.world.createObject("Spawn");
    marker->setTag("SpawnPoint");
    marker->transform().setPosition(Vector3(12.0f, 0.0f, -4.0f));
    auto* zone = marker->addComponent<engine::BoxCollider>();
    zone->setIsTrigger(true);
    // Airborne: the car's own height is stored, not the marker's.
    rig.car->transform().setPosition(Vector3(11.0f, 3.75f, -3.0f));
    rig.basics->onZoneEnter(*zone);
    EXPECT_EQ(rig.store().getFloat("spawnPointX"), 12.0f);
    EXPECT_EQ(rig.store().getFloat("spawnPointY"), 3.75f);
    EXPECT_EQ(rig.store().getFloat("spawnPointZ"), -4.0f);
}

TEST(PlayerBasicsZones, NoBoostZonesAreNotCounted) {
    DriveRig rig;
    auto makeZone = [&](const char* name) {
        engine::GameObject* o = rig.world.createObject(name);
        o->setTag("CantBost");
        auto* c = o->addComponent<engine::BoxCollider>();
        c->setIsTrigger(true);
        return c;
    };
    auto* a = makeZone("A");
    auto* b = makeZone("B");
    EXPECT_FALSE(rig.basics->canBoost);  // false from the start
    rig.basics->onZoneExit(*a);
    EXPECT_TRUE(rig.basics->canBoost);
    rig.basics->onZoneEnter(*a);
    rig.basics->onZoneEnter(*b);
    EXPECT_FALSE(rig.basics->canBoost);
    rig.basics->onZoneExit(*a);  // still inside B, yet the boost is allowed again
    EXPECT_TRUE(rig.basics->canBoost);
}

// A no-boost zone whose own handler (or one on the car) switches a collider off as the car
// enters: the car hears of the visit as a whole or not at all, so the boost is not left off
// for good by an enter that arrives after its exit.
struct SwitchOffOnEnter : engine::Component {
    engine::Collider* target = nullptr;
    void onZoneEnter(engine::Collider&) override {
        if (target) target->setEnabled(false);
        target = nullptr;
    }
};

TEST(PlayerBasicsZones, ANoBoostZoneSwitchedOffAsTheCarEntersLeavesTheBoostAllowed) {
    for (bool handlerOnZone : {true, false}) {
        SCOPED_TRACE(handlerOnZone ? "the zone switches itself off" : "the car switches its collider off");
        DriveRig rig;
        rig.basics->canBoost = true;  // the car left an earlier zone
        engine::GameObject* zone = rig.world.createObject("NoBoost");
        zone->setTag("CantBost");
        zone->transform().setPosition(rig.car->transform().position());
        auto* box = zone->addComponent<engine::BoxCollider>();
        box->setIsTrigger(true);
        box->setSize(Vector3(4, 4, 4));
        auto* handler = (handlerOnZone ? zone : rig.car)->addComponent<SwitchOffOnEnter>();
        handler->target = handlerOnZone ? static_cast<engine::Collider*>(box)
                                        : rig.car->getComponent<engine::BoxCollider>();
        rig.step(5);
        ASSERT_EQ(handler->target, nullptr) << "the car reached the zone";
        EXPECT_TRUE(rig.basics->canBoost);
    }
}

}  // namespace
}  // namespace game::test
