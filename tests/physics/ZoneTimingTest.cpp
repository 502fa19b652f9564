// Zone enter and exit land on the step whose end poses begin or end the overlap, however many
// other bodies and triggers the world holds.
#include "tests/physics/PhysicsFixture.h"

#include <map>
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

// A crate at rest is knocked by a heavy box into a zone a few centimetres away: the step of the
// knock moves it in, though the step began with the crate at rest (the broadphase's bounds of the
// step's start, swept along the crate's velocity then, do not reach the zone).
TEST_F(PhysicsTest, BodyKnockedIntoAZoneEntersOnTheStepOfTheKnock) {
    GameObject* crate = box("Crate", {0, 0, 0}, {1, 1, 1}, 1.0f);
    GameObject* zone = box("Zone", {1.6f, 0, 0}, {2, 2, 2});  // 0.1 m beyond the crate's face
    zone->getComponent<BoxCollider>()->setIsTrigger(true);
    spy(zone);
    GameObject* hammer = box("Hammer", {-1.3f, 0, 0}, {1, 1, 1}, 100.0f);
    for (GameObject* o : {crate, hammer}) o->getComponent<Rigidbody>()->setUseGravity(false);
    hammer->getComponent<Rigidbody>()->setVelocity({10, 0, 0});
    std::vector<float> crateX = {0.0f};  // the crate's x at the end of each step
    for (int i = 0; i < 10 && filter("Zone", "Crate", "enter").empty(); ++i) {
        step();
        crateX.push_back(crate->transform().position().x);
    }
    auto enters = filter("Zone", "Crate", "enter");
    ASSERT_EQ(enters.size(), 1u);
    const auto at = static_cast<size_t>(enters[0].step);
    ASSERT_LT(at, crateX.size());
    EXPECT_FLOAT_EQ(crateX[at - 1], 0.0f) << "the crate rested until the step of the knock";
    EXPECT_GT(crateX[at], 0.1f) << "the knock moved it into the zone";
}

// A handler that switches a collider off inside on zone enter ends the pair there. Each
// component then sees the pair as a whole visit or not at all: an enter is always followed by
// an exit, and an exit only follows an enter, on either side and for components placed before
// or after the handler on its object.
struct SwitchOffOnEnter : Component {
    Collider* target = nullptr;
    bool deactivate = false;  // the target's object instead of the collider
    bool done = false;
    void onZoneEnter(Collider&) override {
        if (done) return;
        done = true;
        if (deactivate)
            target->gameObject()->setActive(false);
        else
            target->setEnabled(false);
    }
};

TEST_F(PhysicsTest, SwitchingAColliderOffInsideZoneEnterLeavesEveryComponentAWholeVisitOrNone) {
    struct Case {
        const char* name;
        bool handlerOnZone;  // else on the car
        bool switchesZone;   // else the car's collider
        bool spiesBefore;    // a spy before the handler on the handler's object
    };
    const Case cases[] = {
        {"zone switches itself off", true, true, true},
        {"zone switches the car off", true, false, true},
        {"car switches itself off", false, false, true},
        {"car switches the zone off", false, true, true},
        {"zone switches itself off, no spy before", true, true, false},
        {"car switches itself off, no spy before", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        // One log per spy, so each spy's own sequence is checked.
        std::map<std::string, std::vector<EventRecord>> logs;
        auto spyOn = [&](GameObject* o, const std::string& label) {
            auto* s = o->addComponent<EventSpy>();
            s->log = &logs[label];
        };
        GameObject* zone = w.createObject("Zone");
        auto* zoneBox = zone->addComponent<BoxCollider>();
        zoneBox->setSize({2, 2, 2});
        zoneBox->setIsTrigger(true);
        GameObject* car = w.createObject("Car");
        car->transform().setPosition({-3, 0, 0});
        auto* carBox = car->addComponent<BoxCollider>();
        auto* rb = car->addComponent<Rigidbody>();
        rb->setUseGravity(false);
        rb->setVelocity({5, 0, 0});
        GameObject* host = c.handlerOnZone ? zone : car;
        GameObject* other = c.handlerOnZone ? car : zone;
        if (c.spiesBefore) spyOn(host, "before the handler");
        auto* handler = host->addComponent<SwitchOffOnEnter>();
        handler->target = c.switchesZone ? static_cast<Collider*>(zoneBox) : carBox;
        spyOn(host, "after the handler");
        spyOn(other, "other side");
        for (int i = 0; i < 40; ++i) w.tick(w.time().fixedDeltaTime());
        ASSERT_TRUE(handler->done);
        for (const auto& [label, log] : logs) {
            SCOPED_TRACE(label);
            bool inside = false;
            for (const auto& e : log) {
                if (e.kind == "enter") {
                    EXPECT_FALSE(inside) << "two enters";
                    inside = true;
                } else if (e.kind == "exit") {
                    EXPECT_TRUE(inside) << "an exit without an enter";
                    inside = false;
                } else {
                    EXPECT_TRUE(inside) << "a stay outside a visit";
                }
            }
            EXPECT_FALSE(inside) << "an enter without a later exit";
        }
        size_t count = 0;
        for (const auto& [label, log] : logs) count += log.size();
        // The zone is off or the car is: nothing more after the handler ran.
        for (int i = 0; i < 5; ++i) w.tick(w.time().fixedDeltaTime());
        size_t after = 0;
        for (const auto& [label, log] : logs) after += log.size();
        EXPECT_EQ(after, count);
    }
}

}  // namespace
}  // namespace physics_test
