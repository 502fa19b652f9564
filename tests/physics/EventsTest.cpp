// Zone and contact events: who receives them, how often, and what they carry.
#include "tests/physics/PhysicsFixture.h"

#include <map>
#include <set>

namespace physics_test {
namespace {

// A body made of a box on its root and a sphere on a child, flying along +X without gravity.
struct Flyer {
    GameObject* root;
    GameObject* part;
};

class ZoneTest : public PhysicsTest {
  protected:
    GameObject* zone = nullptr;
    Flyer flyer{};

    void SetUp() override {
        zone = box("Zone", {0, 5, 0}, {2, 2, 2});
        zone->getComponent<BoxCollider>()->setIsTrigger(true);
        spy(zone);
        flyer.root = box("Car", {-6, 5, 0}, {1, 1, 1}, 1.0f);
        flyer.part = object("Wheel", {-6, 5, 1.2f}, flyer.root);
        flyer.part->addComponent<SphereCollider>()->setRadius(0.4f);
        spy(flyer.root);
        spy(flyer.part);
        auto* rb = flyer.root->getComponent<Rigidbody>();
        rb->setUseGravity(false);
        rb->setVelocity({5, 0, 0});
    }
};

// Exactly one enter, then a stay on every step until the single exit.
void expectOneVisit(const std::vector<EventRecord>& seq, const std::string& what) {
    ASSERT_GE(seq.size(), 3u) << what;
    EXPECT_EQ(seq.front().kind, "enter") << what;
    EXPECT_EQ(seq.back().kind, "exit") << what;
    for (size_t i = 1; i + 1 < seq.size(); ++i) {
        EXPECT_EQ(seq[i].kind, "stay") << what << " #" << i;
        EXPECT_EQ(seq[i].step, seq[i - 1].step + 1) << what << " #" << i;
    }
    EXPECT_EQ(seq.back().step, seq[seq.size() - 2].step + 1) << what;
}

TEST_F(ZoneTest, PassingBodyGivesOneEnterStaysAndOneExitPerColliderPair) {
    simulate(3.0f);
    ASSERT_GT(flyer.root->transform().position().x, 6.0f);
    // The trigger's object hears of each of the body's colliders.
    auto zoneCar = filter("Zone", "Car"), zoneWheel = filter("Zone", "Wheel");
    expectOneVisit(zoneCar, "Zone<-Car");
    expectOneVisit(zoneWheel, "Zone<-Wheel");
    // The collider's object hears of its own pair only...
    expectOneVisit(filter("Wheel", "Zone"), "Wheel<-Zone");
    // ...and the body's root of both: its own collider's pair and, as the body, the wheel's.
    auto carZone = filter("Car", "Zone");
    std::map<std::string, int> kinds;
    for (const auto& e : carZone) kinds[e.kind]++;
    EXPECT_EQ(kinds["enter"], 2);
    EXPECT_EQ(kinds["exit"], 2);
    EXPECT_EQ(static_cast<size_t>(kinds["stay"]), zoneCar.size() - 2 + zoneWheel.size() - 2);
    // The smaller sphere reaches the zone after the box.
    EXPECT_GT(zoneWheel.front().step, zoneCar.front().step);
    // Travel time through the zone matches the geometry: (2 + 1) m at 5 m/s = 0.6 s = 30 steps.
    EXPECT_NEAR(static_cast<float>(zoneCar.back().step - zoneCar.front().step), 30.0f, 1.5f);
}

TEST_F(ZoneTest, DeactivatingBodyInsideDeliversExitOnce) {
    simulate(1.2f);  // root centre at x = 0: inside
    ASSERT_FALSE(filter("Zone", "Car", "enter").empty());
    ASSERT_TRUE(filter("Zone", "Car", "exit").empty());
    flyer.root->setActive(false);
    EXPECT_EQ(filter("Zone", "Car", "exit").size(), 1u);
    EXPECT_EQ(filter("Zone", "Wheel", "exit").size(), 1u);
    const size_t count = events.size();
    simulate(0.2f);
    EXPECT_EQ(events.size(), count) << "no events after the body left";
    // Back on, still inside: a fresh enter.
    flyer.root->setActive(true);
    step();
    EXPECT_EQ(filter("Zone", "Car", "enter").size(), 2u);
}

TEST_F(ZoneTest, DisablingTheTriggerOrDestroyingTheBodyDeliversExit) {
    simulate(1.2f);
    zone->getComponent<BoxCollider>()->setEnabled(false);
    // The body's side hears it too, and the disabled collider's object still runs its other components.
    EXPECT_EQ(filter("Car", "Zone", "exit").size(), 2u);
    EXPECT_EQ(filter("Zone", "Car", "exit").size(), 1u);
    zone->getComponent<BoxCollider>()->setEnabled(true);
    step();
    EXPECT_EQ(filter("Zone", "Car", "enter").size(), 2u);
    world.destroy(flyer.root);
    step();  // the destroyed body is gone from this step on
    EXPECT_EQ(filter("Zone", "Car", "exit").size(), 2u);
    EXPECT_EQ(filter("Zone", "Wheel", "exit").size(), 2u);
    const size_t count = events.size();
    simulate(0.2f);
    EXPECT_EQ(events.size(), count);
}

TEST_F(ZoneTest, StaticPairsAndOwnBodyGiveNoZoneEvents) {
    // A static box inside the zone, and a trigger riding on the body itself.
    // The rock sits inside the zone beside the body's path.
    box("Rock", {0, 5, -0.8f}, {0.3f, 0.3f, 0.3f});
    GameObject* sensor = object("Sensor", {-6, 5, 0}, flyer.root);
    auto* sensorShape = sensor->addComponent<SphereCollider>();
    sensorShape->setIsTrigger(true);
    sensorShape->setRadius(1.0f);
    spy(sensor);
    simulate(0.4f);
    EXPECT_TRUE(filter("Zone", "Rock").empty());
    EXPECT_TRUE(filter("Sensor", "Car").empty());
    EXPECT_TRUE(filter("Sensor", "Wheel").empty());
    // The riding trigger moves with the body and meets the static zone and the rock.
    simulate(1.0f);
    EXPECT_EQ(filter("Sensor", "Zone", "enter").size(), 1u);
    EXPECT_EQ(filter("Sensor", "Rock", "enter").size(), 1u);
    // The body's root hears of its riding trigger's pairs too; the rock's object of the sensor.
    EXPECT_EQ(filter("Car", "Rock", "enter").size(), 1u);
    EXPECT_TRUE(filter("Car", "Sensor").empty());
    // Triggers never push: the body flew straight through the rock.
    EXPECT_NEAR(flyer.root->getComponent<Rigidbody>()->velocity().x, 5.0f, 1e-3f);
}

TEST_F(ZoneTest, LayerMatrixFiltersZonePairs) {
    layers::setName(20, "Ghosts");
    layers::setCollides(20, 0, false);
    flyer.root->setLayer(20);
    simulate(3.0f);
    EXPECT_TRUE(filter("Zone", "Car").empty());
    EXPECT_FALSE(filter("Zone", "Wheel").empty());  // the wheel is still on Default
    layers::resetToDefaults();
}

TEST_F(PhysicsTest, ZoneStaysGoOnWhileABodySleepsInside) {
    ground();
    GameObject* area = box("Area", {0, 1, 0}, {4, 2, 4});
    area->getComponent<BoxCollider>()->setIsTrigger(true);
    spy(area);
    GameObject* car = box("Car", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    simulate(5.0f);
    ASSERT_TRUE(car->getComponent<Rigidbody>()->isSleeping());
    auto seq = filter("Area", "Car");
    ASSERT_FALSE(seq.empty());
    EXPECT_EQ(seq.front().kind, "enter");
    EXPECT_EQ(filter("Area", "Car", "exit").size(), 0u);
    EXPECT_EQ(seq.back().step - seq.front().step + 1, static_cast<long long>(seq.size()));  // one per step
    EXPECT_EQ(seq.back().step, physics().stats().steps);
}

TEST_F(PhysicsTest, RidingTriggerMeetsSleepingAndKinematicBodies) {
    ground();
    GameObject* prop = box("Prop", {0, 0.5f, 5}, {1, 1, 1}, 1.0f);
    GameObject* gate = box("Gate", {0, 0.5f, 10}, {1, 1, 1}, 1.0f);
    gate->getComponent<Rigidbody>()->setIsKinematic(true);
    simulate(4.0f);
    ASSERT_TRUE(prop->getComponent<Rigidbody>()->isSleeping());
    // A body flying above the ground with a trigger hanging below it, like a grinding wheel.
    GameObject* car = box("Car", {0, 3, 0}, {1, 1, 1}, 1.0f);
    GameObject* wheel = object("Wheel", {0, 1, 0}, car);
    auto* wt = wheel->addComponent<SphereCollider>();
    wt->setIsTrigger(true);
    wt->setRadius(0.6f);
    auto* rb = car->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity({0, 0, 5});
    spy(wheel);
    spy(prop);
    simulate(2.6f);
    EXPECT_EQ(filter("Wheel", "Prop", "enter").size(), 1u);
    EXPECT_EQ(filter("Wheel", "Prop", "exit").size(), 1u);
    EXPECT_EQ(filter("Prop", "Wheel", "enter").size(), 1u);
    EXPECT_EQ(filter("Wheel", "Gate", "enter").size(), 1u);
    EXPECT_EQ(filter("Wheel", "Ground").size(), 0u);           // it never reached down to the ground
    EXPECT_NEAR(prop->transform().position().z, 5.0f, 1e-3f);  // and pushed nothing
}

// A box zone reaches all the way into its edges (the shapes' collision margins do not round them
// off): a block beside the zone, edge facing edge across the corner, is in once its vertical edge is
// 1 cm past the zone's along both sides and not while it is 1 cm short.
TEST_F(PhysicsTest, BoxZoneReachesIntoItsEdges) {
    for (const float past : {0.01f, -0.01f}) {
        World w;
        GameObject* zone = w.createObject("Zone");
        zone->transform().setPosition({0, 1, 0});
        zone->addComponent<BoxCollider>()->setSize({2, 2, 2});
        zone->getComponent<BoxCollider>()->setIsTrigger(true);
        std::vector<EventRecord> log;
        zone->addComponent<EventSpy>()->log = &log;
        GameObject* block = w.createObject("Block");
        block->transform().setPosition({1.5f - past, 1, 1.5f - past});
        block->addComponent<BoxCollider>()->setSize({1, 1, 1});
        block->addComponent<Rigidbody>()->setUseGravity(false);
        for (int i = 0; i < 3; ++i) w.tick(w.time().fixedDeltaTime());
        int enters = 0;
        for (const auto& e : log) enters += e.kind == "enter" && e.other == "Block";
        EXPECT_EQ(enters, past > 0 ? 1 : 0) << "edge " << past << " m past the zone's";
    }
}

TEST_F(PhysicsTest, BallDroppedOnGroundReportsUpwardNormalAndVelocity) {
    GameObject* g = ground();
    GameObject* b = ball("Ball", {0, 2, 0}, 0.5f, 1.0f);
    spy(b);
    spy(g);
    simulate(1.5f);
    auto begins = filter("Ball", "Ground", "begin");
    ASSERT_EQ(begins.size(), 1u);
    const EventRecord& e = begins[0];
    EXPECT_GT(e.firstNormal.y, 0.99f);      // from the ground into the ball
    EXPECT_GT(e.relativeVelocity.y, 3.0f);  // ground (still) minus ball (falling)
    EXPECT_NEAR(e.relativeVelocity.x, 0.0f, 1e-3f);
    EXPECT_EQ(e.thisColliderObject, "Ball");
    EXPECT_NEAR(e.firstPoint.y, 0.0f, 0.05f);
    EXPECT_EQ(e.collision.gameObject, g);
    EXPECT_EQ(e.collision.rigidbody, nullptr);
    EXPECT_GT(e.collision.impulse.y, 0.0f);
    // The static side gets the mirror image.
    auto groundBegins = filter("Ground", "Ball", "begin");
    ASSERT_EQ(groundBegins.size(), 1u);
    EXPECT_LT(groundBegins[0].firstNormal.y, -0.99f);
    EXPECT_LT(groundBegins[0].relativeVelocity.y, -3.0f);
    EXPECT_EQ(groundBegins[0].collision.rigidbody, b->getComponent<Rigidbody>());
    // Resting: a stay on every step after the begin, no end.
    auto stays = filter("Ball", "Ground", "stay-contact");
    EXPECT_TRUE(filter("Ball", "Ground", "end").empty());
    ASSERT_FALSE(stays.empty());
    EXPECT_EQ(stays.back().step - e.step, static_cast<long long>(stays.size()));
    // Lifting it off ends the contact.
    b->transform().setPosition({0, 5, 0});
    step();
    EXPECT_EQ(filter("Ball", "Ground", "end").size(), 1u);
}

TEST_F(PhysicsTest, ContactsOfChildCollidersGoToTheBodyRoot) {
    ground();
    GameObject* car = object("Car", {0, 2, 0});
    car->addComponent<Rigidbody>()->setMass(10.0f);
    GameObject* hull = object("Hull", {0, 2, 0}, car);
    hull->addComponent<BoxCollider>()->setSize({2, 0.5f, 3});
    GameObject* nose = object("Nose", {0, 2, 2}, car);
    nose->addComponent<BoxCollider>()->setSize({1, 0.5f, 1});
    spy(car);
    spy(hull);
    spy(nose);
    simulate(1.5f);
    // One pair per collider of the compound body, each naming its own collider.
    auto begins = filter("Car", "Ground", "begin");
    ASSERT_EQ(begins.size(), 2u);
    std::set<std::string> sides{begins[0].thisColliderObject, begins[1].thisColliderObject};
    EXPECT_EQ(sides, (std::set<std::string>{"Hull", "Nose"}));
    EXPECT_GE(begins[0].collision.contacts.size(), 1u);
    EXPECT_TRUE(filter("Hull", "Ground").empty());
    EXPECT_TRUE(filter("Nose", "Ground").empty());
    // Rests at the hull's half height.
    EXPECT_NEAR(car->transform().position().y, 0.25f, 0.03f);
}

TEST_F(PhysicsTest, HandlerChangesDuringDeliveryAreSafe) {
    // A spy that destroys the other side's object on contact: later events for it are dropped.
    struct Smasher : Component {
        int begins = 0;
        void onContactBegin(const Collision& c) override {
            ++begins;
            world().destroy(c.gameObject);
            c.gameObject->setActive(false);
        }
    };
    ground();
    GameObject* a = ball("A", {0, 1, 0}, 0.5f, 1.0f);
    auto* smasher = a->addComponent<Smasher>();
    GameObject* b = ball("B", {0, 2.2f, 0}, 0.5f, 1.0f);
    spy(b);
    simulate(1.0f);
    EXPECT_GE(smasher->begins, 1);
    EXPECT_EQ(world.find("/Ground"), nullptr);
    simulate(0.5f);  // everything keeps falling without touching freed memory
    EXPECT_LT(a->transform().position().y, 0.0f);
}

}  // namespace
}  // namespace physics_test
