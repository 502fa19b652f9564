// Boost pads crossed by the driven car: bonuses add up, the first reset ends them all,
// and in reserve nothing changes the speed while the impact hook still fires.
#include "game/player/CarBoostScript.h"
#include "tests/game/player/CarRig.h"

#include <gtest/gtest.h>

namespace {

using game::test::CarRig;

struct Pad {
    game::CarBoostScript* boost = nullptr;
    int active = 0;
    int impact = 0;
};

// A 1 x 1 x 1 pad zone centred at x on the car's path.
Pad addPad(CarRig& rig, const std::string& name, float x, float delay) {
    engine::GameObject* o = rig.world.createObject(name);
    o->transform().setPosition(engine::Vector3(x, 0.0f, 0.0f));
    o->addComponent<engine::BoxCollider>()->setIsTrigger(true);
    Pad p;
    p.boost = o->addComponent<game::CarBoostScript>();
    p.boost->gainPercent = 50.0f;
    p.boost->downForce = 3.0f;
    p.boost->delay = delay;
    return p;
}

void watch(Pad& p) {
    game::test::counting(p.boost->activeFeel, p.active);
    game::test::counting(p.boost->impactFeel, p.impact);
}

TEST(BoostPad, TwoPadsAddTwoBonusesAndTheFirstResetEndsBoth) {
    CarRig rig;  // base speed 10
    Pad first = addPad(rig, "Pad1", 3.0f, 1.0f);
    Pad second = addPad(rig, "Pad2", 6.0f, 3.0f);
    watch(first);
    watch(second);
    rig.start();
    rig.hold(1.0f, 0.0f);

    // Drive until the car is past both pads (x > 7), well before the first delay ends.
    int steps = 0;
    float maxSpeed = 0.0f;
    while (rig.car->transform().position().x < 7.2f && steps < 100) {
        rig.step();
        ++steps;
        maxSpeed = std::max(maxSpeed, rig.stat->currentSpeed);
    }
    ASSERT_LT(steps, 100);
    EXPECT_EQ(first.active, 1);
    EXPECT_EQ(second.active, 1);
    EXPECT_FLOAT_EQ(maxSpeed, 20.0f);  // 10 + 5 + 5
    EXPECT_FLOAT_EQ(rig.stat->currentSpeed, 20.0f);
    EXPECT_EQ(first.impact, 0);

    // The first pad's routine ends at 1 s after leaving it: back to base for both bonuses.
    rig.step(50);
    EXPECT_EQ(first.impact, 1);
    EXPECT_EQ(second.impact, 0);
    EXPECT_FLOAT_EQ(rig.stat->currentSpeed, 10.0f);
    EXPECT_NEAR(rig.rb->velocity().y, -3.0f, 1e-4f);  // pushed down (no gravity here)
    EXPECT_NEAR(rig.rb->velocity().x, 10.0f, 1e-4f);

    // The second one resets to base again and pushes down once more.
    rig.step(110);
    EXPECT_EQ(second.impact, 1);
    EXPECT_FLOAT_EQ(rig.stat->currentSpeed, 10.0f);
    EXPECT_NEAR(rig.rb->velocity().y, -6.0f, 1e-4f);
}

TEST(BoostPad, CrossedInReserveChangesNoSpeedButImpactStillFires) {
    CarRig rig;
    Pad pad = addPad(rig, "Pad", 3.0f, 0.5f);
    watch(pad);
    rig.start();
    rig.stat->CurrentGas = 0.0f;
    rig.hold(1.0f, 0.0f);
    rig.step();
    ASSERT_TRUE(rig.stat->isReserve);
    ASSERT_FLOAT_EQ(rig.stat->currentSpeed, 7.5f);
    int speedHooks = 0;
    game::test::counting(rig.stat->addSpeedFeel, speedHooks);
    game::test::counting(rig.stat->resetSpeedFeel, speedHooks);

    rig.step(40);  // 0.8 s at 7.5: entered at about 2 m, left at about 4 m
    EXPECT_EQ(pad.active, 1);
    EXPECT_EQ(pad.impact, 0);
    rig.step(40);
    EXPECT_EQ(pad.impact, 1);
    EXPECT_FLOAT_EQ(rig.stat->currentSpeed, 7.5f);
    EXPECT_EQ(speedHooks, 0);
    EXPECT_FLOAT_EQ(rig.rb->velocity().y, 0.0f);  // no push down in reserve
}

TEST(BoostPad, OnlyTheCarsRootCounts) {
    CarRig rig;
    Pad pad = addPad(rig, "Pad", 30.0f, 0.1f);
    watch(pad);
    engine::GameObject* rock = rig.world.createObject("Rock");
    rock->transform().setPosition(engine::Vector3(29.8f, 0.0f, 0.0f));
    rock->addComponent<engine::Rigidbody>()->setVelocity(engine::Vector3(5.0f, 0.0f, 0.0f));
    rock->addComponent<engine::BoxCollider>();
    rig.start();
    rig.step(50);
    EXPECT_EQ(pad.active, 0);
    EXPECT_EQ(pad.impact, 0);
    EXPECT_FLOAT_EQ(rig.stat->currentSpeed, 10.0f);
}

}  // namespace
