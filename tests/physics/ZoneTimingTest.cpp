// Zone enter and exit land on the step whose end poses begin or end the overlap, however many
// other bodies and triggers the world holds.
#include "tests/physics/PhysicsFixture.h"

#include <string>

namespace physics_test {
namespace {

// Records where the car was when each zone event of the watched pair came in.
struct CrossingLog : Component {
    GameObject* car = nullptr;
    std::vector<std::pair<std::string, float>> seen;  // kind, car x
    void onZoneEnter(Collider& c) override { note("enter", c); }
    void onZoneExit(Collider& c) override { note("exit", c); }
    void note(const char* kind, Collider& c) {
        if (c.gameObject() == car) seen.emplace_back(kind, car->transform().position().x);
    }
};

struct Crowd {
    int restingCoins;    // dynamic balls lying on the ground away from the zone
    int movingTriggers;  // trigger balls on bodies drifting elsewhere
};

std::string crowdName(const ::testing::TestParamInfo<Crowd>& info) {
    return "coins" + std::to_string(info.param.restingCoins) + "_triggers" +
           std::to_string(info.param.movingTriggers);
}

// A 2 m trigger cube at the origin (x in [-1, 1]); a 1 m car flying along x at 10 m/s, so
// the shapes overlap while the car's centre is in (-1.5, 1.5) and a step moves it 0.2 m.
class ZoneTimingTest : public PhysicsTest, public ::testing::WithParamInterface<Crowd> {
  protected:
    GameObject* car = nullptr;
    Rigidbody* carBody = nullptr;
    CrossingLog* crossings = nullptr;

    void SetUp() override {
        ground();
        GameObject* zone = box("Zone", {0, 1, 0}, {2, 2, 2});
        zone->getComponent<BoxCollider>()->setIsTrigger(true);
        crossings = zone->addComponent<CrossingLog>();
        car = box("Car", {-4.05f, 1, 0}, {1, 1, 1}, 1.0f);
        carBody = car->getComponent<Rigidbody>();
        carBody->setUseGravity(false);
        crossings->car = car;
        for (int i = 0; i < GetParam().restingCoins; ++i)
            ball("Coin" + std::to_string(i), {-10.0f + static_cast<float>(i), 0.3f, 10}, 0.3f, 0.1f);
        for (int i = 0; i < GetParam().movingTriggers; ++i) {
            GameObject* b =
                ball("Ball" + std::to_string(i), {-10.0f + static_cast<float>(i), 3, -10}, 0.3f, 0.1f);
            b->getComponent<SphereCollider>()->setIsTrigger(true);
            auto* rb = b->getComponent<Rigidbody>();
            rb->setUseGravity(false);
            rb->setVelocity({0, 0, 1});
        }
        step(50);  // the coins settle and sleep
        carBody->setVelocity({10, 0, 0});
    }
};

TEST_P(ZoneTimingTest, EnterAndExitLandOnTheStepTheOverlapBeginsAndEnds) {
    step(60);
    ASSERT_EQ(crossings->seen.size(), 2u);
    EXPECT_EQ(crossings->seen[0].first, "enter");
    EXPECT_GT(crossings->seen[0].second, -1.5f);
    EXPECT_LE(crossings->seen[0].second, -1.3f);
    EXPECT_EQ(crossings->seen[1].first, "exit");
    EXPECT_GT(crossings->seen[1].second, 1.5f);
    EXPECT_LE(crossings->seen[1].second, 1.7f);
}

TEST_P(ZoneTimingTest, QuickExitAndReturnGivesExitThenAFreshEnter) {
    // Out by 0.6 m, then straight back in.
    for (int i = 0; i < 100 && car->transform().position().x < 2.1f; ++i) step();
    carBody->setVelocity({-10, 0, 0});
    step(10);
    ASSERT_EQ(crossings->seen.size(), 3u);
    EXPECT_EQ(crossings->seen[1].first, "exit");
    EXPECT_GT(crossings->seen[1].second, 1.5f);
    EXPECT_LE(crossings->seen[1].second, 1.7f);
    EXPECT_EQ(crossings->seen[2].first, "enter");
    EXPECT_LT(crossings->seen[2].second, 1.5f);
    EXPECT_GE(crossings->seen[2].second, 1.3f);
}

INSTANTIATE_TEST_SUITE_P(Crowds, ZoneTimingTest,
                         ::testing::Values(Crowd{0, 0}, Crowd{10, 0}, Crowd{20, 0}, Crowd{0, 5}, Crowd{0, 10},
                                           Crowd{0, 20}, Crowd{20, 20}),
                         crowdName);

TEST_F(PhysicsTest, ZoneMovedOntoASleepingBodyEntersOnThatStep) {
    ground();
    GameObject* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    GameObject* zone = box("Zone", {10, 1, 0}, {2, 2, 2});
    zone->getComponent<BoxCollider>()->setIsTrigger(true);
    spy(zone);
    simulate(3.0f);
    ASSERT_TRUE(crate->getComponent<Rigidbody>()->isSleeping());
    ASSERT_TRUE(filter("Zone", "Crate").empty());
    zone->transform().setPosition({0, 1, 0});
    const long long movedAt = physics().stats().steps + 1;
    step();
    auto enters = filter("Zone", "Crate", "enter");
    ASSERT_EQ(enters.size(), 1u);
    EXPECT_EQ(enters[0].step, movedAt);
    zone->transform().setPosition({10, 1, 0});
    step();
    auto exits = filter("Zone", "Crate", "exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].step, movedAt + 1);
}

}  // namespace
}  // namespace physics_test
