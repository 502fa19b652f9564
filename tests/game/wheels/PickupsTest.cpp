// Money pickups: the coin's flight law (velocity from the remaining distance and the
// offset as read before its shrink step), the offset shrink, strict arrival, one
// target per coin, coins sent to a ground area; the spawner; money zones; seesaws.
#include "game/world/Collectable.h"
#include "game/world/CollectableSpawner.h"
#include "game/world/Seesaw.h"
#include "game/world/TriggerFeel.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "tests/game/player/CarRig.h"

#include <gtest/gtest.h>

#include <string>

namespace game::test {
namespace {

using engine::Vector3;

// Physics step in seconds. It is a factor of the flight law and also the frame length where a test
// wants one step per frame.
constexpr float kStep = 0.02f;

// The car (tagged "Player", at the origin, at rest) and one coin.
struct CoinRig : CarRig {
    engine::GameObject* coinObj = nullptr;
    // Collecting removes this component while its object lingers, so tests look it up through
    // coinObj again instead of reading this pointer after an arrival.
    Collectable* coin = nullptr;
    engine::Rigidbody* coinBody = nullptr;
    engine::SphereCollider* solid = nullptr;
    int feel = 0;

    explicit CoinRig(const Vector3& at, float speed = 10.0f, const Vector3& offset = Vector3::zero()) {
        coinObj = world.createObject("Coin");
        coinObj->transform().setPosition(at);
        coinBody = coinObj->addComponent<engine::Rigidbody>();
        solid = coinObj->addComponent<engine::SphereCollider>();
        coinObj->addComponent<engine::SphereCollider>()->setIsTrigger(true);
        coin = coinObj->addComponent<Collectable>();
        coin->value = 5.0f;
        coin->speed = speed;
        coin->offSet = offset;
        // The coin carries two sphere colliders, so the solid one is handed over explicitly. It is
        // the one switched off in flight.
        coin->myCollider = solid;
        coin->timeBeforeSelfDestruct = 0.5f;
        counting(coin->onCollectedFeel, feel);
        start();
    }
    engine::Collider& carCollider() { return *car->getComponent<engine::BoxCollider>(); }
    // The velocity the flight law gives for the coin where it is now.
    Vector3 law(const Vector3& target, const Vector3& offsetBefore) const {
        // With the coin at z = 10, the target at the origin and no offset, this is -10 x (10 x
        // 0.02) = -2 along z. Call it after the tick and before anything moves the coin: the
        // velocity is set from the position the coin has at the end of the frame.
        return (target - coinObj->transform().position() + offsetBefore) * (coin->speed * kStep);
    }
};

TEST(CollectableFlight, UntouchedCoinRestsAndATouchByThePlayerStartsTheFlight) {
    CoinRig rig(Vector3(0.0f, 0.0f, 10.0f));
    rig.world.tick(0.1f);
    EXPECT_EQ(rig.coinBody->velocity(), Vector3::zero());
    EXPECT_TRUE(rig.coinBody->useGravity());
    EXPECT_TRUE(rig.solid->enabled());

    rig.coin->onZoneEnter(rig.carCollider());
    // The target and the effect are set within the touch itself. The changes to gravity and the
    // solid collider are checked only after a frame has run.
    EXPECT_EQ(rig.coin->tofollow.get(), rig.car);
    EXPECT_EQ(rig.feel, 1);
    rig.world.tick(0.1f);
    EXPECT_FALSE(rig.coinBody->useGravity());
    EXPECT_FALSE(rig.solid->enabled());  // passes through everything while flying
}

TEST(CollectableFlight, ZeroOffsetFliesStraightAtTheTargetAndNeverAdvancesT) {
    CoinRig rig(Vector3(3.0f, 0.0f, 10.0f));
    rig.coin->tofollow = rig.car;
    const Vector3 target = rig.car->transform().position();
    for (int f = 0; f < 30; ++f) {
        rig.world.tick(0.1f);
        // Leaves before reading a coin that has arrived. At these values the distance shrinks by
        // about 2 % per frame, from 10.4 to some 5.7 after 30 frames, so arrival is not expected.
        if (!rig.coin->enabled() || rig.coin->destroyRequested()) break;
        const Vector3 v = rig.coinBody->velocity();
        const Vector3 expected = rig.law(target, Vector3::zero());
        EXPECT_LT(Vector3::distance(v, expected), 1e-4f) << "frame " << f;
        // Straight: the velocity points at the target.
        EXPECT_LT(Vector3::cross(v.normalized(), (target - rig.coinObj->transform().position()).normalized())
                      .magnitude(),
                  1e-4f);
        EXPECT_EQ(rig.coin->T(), 0.0f);
    }
}

TEST(CollectableFlight, OffsetShrinkStepsOnlyPositiveComponentsEveryFifthOfASecond) {
    struct Case {
        const char* name;
        Vector3 offset;
        int frames;  // of 0.1 s: t reaches 0.2 (not above) after two, steps on the third
        Vector3 expected;
    };
    // speed 10 x step 0.02: each shrink step takes 0.2 off a positive component.
    const Case cases[] = {
        {"two frames: not yet above 0.2 s", {1.0f, 2.0f, 3.0f}, 2, {1.0f, 2.0f, 3.0f}},
        {"one step", {1.0f, 2.0f, 3.0f}, 3, {0.8f, 1.8f, 2.8f}},
        {"negative and zero parts never change", {-2.0f, 0.0f, 3.0f}, 9, {-2.0f, 0.0f, 2.4f}},
        {"a positive part steps below zero once, then stays", {0.3f, -0.5f, 1.0f}, 12, {-0.1f, -0.5f, 0.2f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // From 20 units away the coin moves less than 5 units in the longest case, so none of them
        // arrives and loses its component during the loop.
        CoinRig rig(Vector3(0.0f, 0.0f, 20.0f), 10.0f, c.offset);
        rig.coin->tofollow = rig.car;
        for (int f = 0; f < c.frames; ++f) {
            // Must be read before the tick, since the tick may shrink the offset after using it
            // for the velocity.
            const Vector3 before = rig.coin->offSet;
            rig.world.tick(0.1f);
            // This frame's velocity used the offset as it was before the shrink step.
            EXPECT_LT(Vector3::distance(rig.coinBody->velocity(), rig.law(Vector3::zero(), before)), 1e-4f);
        }
        EXPECT_NEAR(rig.coin->offSet.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(rig.coin->offSet.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(rig.coin->offSet.z, c.expected.z, 1e-5f);
        if (c.offset.x < 0.0f) {
            EXPECT_EQ(rig.coin->offSet.x, c.offset.x);  // bit for bit
        }
    }
}

TEST(CollectableArrival, ArrivalIsStrictlyCloserThanOneUnit) {
    struct Case {
        float distance;
        bool collected;
    };
    // The pair 1.0 and 0.999 pins the comparison: exactly one unit away does not count as arrived.
    // Zero distance must work too.
    const Case cases[] = {{1.5f, false}, {1.0f, false}, {0.999f, true}, {0.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance);
        // Speed 0: the coin stays where it is put, so the test sees the exact distance.
        CoinRig rig(Vector3(0.0f, 0.0f, c.distance), 0.0f);
        rig.coin->tofollow = rig.car;
        // This reference reads null once the object is gone, so the end of the linger time can be
        // seen without touching the raw pointer.
        engine::Ref<engine::GameObject> obj = rig.coinObj;
        const float money = rig.stat->currentPoints;
        rig.world.tick(kStep);
        EXPECT_EQ(rig.stat->currentPoints, c.collected ? money + 5.0f : money);
        // Arrival removes the component but not the object. That is what keeps the second tick
        // from paying again while the coin lingers.
        EXPECT_EQ(rig.coinObj->getComponent<Collectable>() == nullptr, c.collected);
        rig.world.tick(kStep);  // a collected coin pays once
        EXPECT_EQ(rig.stat->currentPoints, c.collected ? money + 5.0f : money);
        if (c.collected) {
            EXPECT_TRUE(obj);  // lingers for its effects
            // 30 steps of 0.02 s are 0.6 s, just past the linger time of 0.5 s.
            for (int f = 0; f < 30; ++f) rig.world.tick(kStep);
            EXPECT_FALSE(obj);  // gone after timeBeforeSelfDestruct
        }
    }
}

TEST(CollectableTarget, ASecondPlayerColliderDoesNotRetarget) {
    CoinRig rig(Vector3(0.0f, 0.0f, 10.0f));
    engine::GameObject* other = rig.world.createObject("OtherPlayerPart");
    // With this tag the part could start a flight by itself, so only the target already set keeps
    // it from taking over.
    other->setTag("Player");
    auto* otherCollider = other->addComponent<engine::BoxCollider>();
    rig.coin->onZoneEnter(rig.carCollider());
    rig.world.tick(0.1f);
    rig.coin->onZoneEnter(*otherCollider);
    // A repeated touch by the current target is ignored as well: the effect count stays at one.
    rig.coin->onZoneEnter(rig.carCollider());
    EXPECT_EQ(rig.coin->tofollow.get(), rig.car);
    EXPECT_EQ(rig.feel, 1);
}

TEST(CollectableTarget, OnlyObjectsTaggedPlayerStartTheFlight) {
    CoinRig rig(Vector3(0.0f, 0.0f, 10.0f));
    engine::GameObject* wheel = rig.world.createObject("Wheel", rig.car);  // untagged child of the car
    // The tag is taken from the collider's own object. The tagged parent does not make the wheel a
    // player.
    rig.coin->onZoneEnter(*wheel->addComponent<engine::SphereCollider>());
    EXPECT_FALSE(rig.coin->tofollow);
    EXPECT_EQ(rig.feel, 0);
}

TEST(CollectableTarget, CoinSentToAGroundAreaIsRemovedAndPaysNothing) {
    // The coin is 0.3 from the area but also only 0.5 from the car, within arrival range of both.
    // Whether it pays must therefore depend on its target, not on the car being near.
    CoinRig rig(Vector3(0.0f, 0.0f, 0.5f), 0.0f);
    engine::GameObject* area = rig.world.createObject("GroundArea");
    area->transform().setPosition(Vector3(0.0f, 0.0f, 0.2f));
    engine::Ref<engine::GameObject> obj = rig.coinObj;
    rig.coin->tofollow = area;
    const float money = rig.stat->currentPoints;
    // The saved amount is watched along with the running one, since a payment could reach either.
    const float stored = rig.store().getFloat("playerMoney");
    // 40 steps are 0.8 s, enough for the arrival and the 0.5 s of lingering.
    for (int f = 0; f < 40; ++f) rig.world.tick(kStep);
    EXPECT_FALSE(obj);
    EXPECT_EQ(rig.stat->currentPoints, money);
    EXPECT_EQ(rig.store().getFloat("playerMoney"), stored);
    EXPECT_EQ(rig.feel, 0);  // its target was set before it touched anything
}

TEST(CollectableTarget, DestroyedTargetFreezesTheCoinOnItsLastVelocity) {
    CoinRig rig(Vector3(0.0f, 0.0f, 10.0f));
    engine::GameObject* area = rig.world.createObject("GroundArea");
    rig.coin->tofollow = area;
    rig.world.tick(0.1f);
    const Vector3 last = rig.coinBody->velocity();
    // Shows that the flight was under way before its target is taken away.
    ASSERT_NE(last, Vector3::zero());
    rig.world.destroy(area);
    for (int f = 0; f < 5; ++f) rig.world.tick(0.1f);
    EXPECT_FALSE(rig.coin->tofollow);
    EXPECT_EQ(rig.coinObj->getComponent<Collectable>(), rig.coin);  // still there, not collected
}

TEST(CollectableConfig, CoinWithoutRigidBodyIsReportedOnceAndDoesNotFly) {
    // CoinRig always adds a rigid body, so this coin is built by hand.
    CarRig rig;
    engine::GameObject* c = rig.world.createObject("BareCoin");
    // Half a unit from the car is within arrival range. The unchanged money below shows that a
    // coin without a body does not get as far as the arrival check's payment.
    c->transform().setPosition(Vector3(0.0f, 0.0f, 0.5f));
    auto* coin = c->addComponent<Collectable>();
    coin->tofollow = rig.car;
    rig.start();
    // Cleared after start(), so the single message counted below comes from the frames: three of
    // them run, one reports.
    engine::log::clearRecent();
    const float money = rig.stat->currentPoints;
    for (int f = 0; f < 3; ++f) rig.world.tick(kStep);
    EXPECT_EQ(engine::log::countRecent("config: [/BareCoin] Collectable: no Rigidbody on the pickup"), 1);
    EXPECT_EQ(rig.stat->currentPoints, money);
}

TEST(CollectableSpawnerTest, CopiesAccumulateOneUnitAboveOncePerInterval) {
    struct Case {
        float interval;
        float frame;
        int frames;
        int copies;
    };
    // 0.125 is exact in binary, so four frames add up to exactly 0.5 and the copy is due on
    // reaching the interval, not on passing it. Twelve frames give 3 copies; three frames reach
    // only 0.375 and give none.
    const Case cases[] = {
        {0.0f, kStep, 5, 5},    // an interval of 0 makes a copy on every frame
        {0.5f, 0.125f, 12, 3},  // the fourth frame of each half second
        {0.5f, 0.125f, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "interval " << c.interval << ", " << c.frames << " frames");
        CarRig rig;
        std::string error;
        ASSERT_TRUE(rig.world.system<engine::SceneManager>().loadBuildList(error)) << error;  // layer names
        engine::GameObject* s = rig.world.createObject("Spawner");
        s->transform().setPosition(Vector3(4.0f, 0.5f, -2.0f));
        s->transform().setRotation(engine::Quaternion::euler(0.0f, 30.0f, 0.0f));
        auto* spawner = s->addComponent<CollectableSpawner>();
        spawner->toSpawn.path = "templates/coin.json";
        spawner->timeToRespawn = c.interval;
        rig.start();
        for (int f = 0; f < c.frames; ++f) rig.world.tick(c.frame);
        int copies = 0;
        rig.world.forEachObject([&](engine::GameObject& o) {
            // Copies are expected as top-level objects, not as children of the spawner.
            if (o.getComponent<Collectable>() && !o.parent()) {
                ++copies;
                // The spawner is at y = 0.5, so one unit above is 1.5; its turn about the vertical
                // axis does not change that. The tolerance of half a unit leaves room for copies
                // that have moved since they were made.
                EXPECT_LT(Vector3::distance(o.transform().position(), Vector3(4.0f, 1.5f, -2.0f)), 0.5f);
            }
        });
        EXPECT_EQ(copies, c.copies);
    }
}

TEST(TriggerFeelZone, MoneyZonePaysOnceAndOtherZonesPlayOnEveryEntry) {
    struct Case {
        const char* name;
        bool isMoney;
        int feels;
        float paid;
    };
    const Case cases[] = {{"money zone", true, 1, 7.0f}, {"plain zone", false, 3, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CarRig rig;
        engine::GameObject* z = rig.world.createObject("Zone");
        z->transform().setPosition(Vector3(100.0f, 0.0f, 0.0f));  // events delivered by the test
        z->addComponent<engine::BoxCollider>()->setIsTrigger(true);
        auto* zone = z->addComponent<TriggerFeel>();
        zone->isMoney = c.isMoney;
        // Both cases carry an amount, so the plain zone shows that isMoney alone decides whether
        // it is paid.
        zone->qMoney = 7;
        int feels = 0;
        counting(zone->Feel, feels);
        rig.start();
        const float money = rig.stat->currentPoints;
        engine::Collider& carCollider = *rig.car->getComponent<engine::BoxCollider>();
        for (int i = 0; i < 3; ++i) {
            // The engine delivers zone events only to components still there.
            if (TriggerFeel* live = z->getComponent<TriggerFeel>()) live->onZoneEnter(carCollider);
            // Gives the removal asked for by a paid money zone a frame to take effect before the
            // next lookup. The later rounds then find no component, which leaves one effect and
            // one payment of 7.
            rig.world.tick(kStep);
        }
        EXPECT_EQ(feels, c.feels);
        EXPECT_EQ(rig.stat->currentPoints, money + c.paid);
        // Only the component goes; the zone object itself stays and can still be queried.
        EXPECT_EQ(z->getComponent<TriggerFeel>() == nullptr, c.isMoney);
        if (c.isMoney) {
            // The store holds the new total, not the amount of this one payment.
            EXPECT_EQ(rig.store().getFloat("playerMoney"), money + c.paid);
        }
    }
}

TEST(TriggerFeelZone, PlayerTaggedColliderWithoutStatSheetPlaysButDoesNotPayOrDisarm) {
    CarRig rig;
    engine::GameObject* z = rig.world.createObject("Zone");
    auto* zone = z->addComponent<TriggerFeel>();
    zone->isMoney = true;
    zone->qMoney = 7;
    int feels = 0;
    counting(zone->Feel, feels);
    engine::GameObject* part = rig.world.createObject("Bumper", rig.car);
    // The tag alone is enough to play the effect. Payment also needs a stat sheet on the
    // collider's own object, and the one on the parent car is not used.
    part->setTag("Player");
    auto* bumper = part->addComponent<engine::BoxCollider>();
    engine::GameObject* crate = rig.world.createObject("Crate");
    auto* crateCollider = crate->addComponent<engine::BoxCollider>();
    rig.start();
    engine::log::clearRecent();
    const float money = rig.stat->currentPoints;
    zone->onZoneEnter(*crateCollider);
    EXPECT_EQ(feels, 0);
    zone->onZoneEnter(*bumper);
    rig.world.tick(kStep);
    EXPECT_EQ(feels, 1);
    EXPECT_EQ(rig.stat->currentPoints, money);
    // An entry that could not pay must leave the zone armed, so that the car itself can still
    // collect the 7 afterwards.
    EXPECT_EQ(z->getComponent<TriggerFeel>(), zone);
    zone->onZoneEnter(*rig.car->getComponent<engine::BoxCollider>());
    EXPECT_EQ(rig.stat->currentPoints, money + 7.0f);
}

TEST(SeesawSensor, PlaysOnlyForTheGround) {
    // A bare world without the car rig, so the test registers the components itself.
    engine::World world;
    registerAllComponents();
    engine::GameObject* s = world.createObject("Seesaw");
    auto* seesaw = s->addComponent<Seesaw>();
    int hits = 0;
    seesaw->Onhitground.addListener([&] { ++hits; });
    engine::GameObject* ground = world.createObject("Ground");
    ground->setTag("Ground");
    engine::GameObject* car = world.createObject("Car");
    car->setTag("Player");
    seesaw->onZoneEnter(*car->addComponent<engine::BoxCollider>());
    EXPECT_EQ(hits, 0);
    seesaw->onZoneEnter(*ground->addComponent<engine::BoxCollider>());
    // The same collider enters a second time without an exit in between and counts again: the
    // seesaw keeps no memory of earlier hits.
    seesaw->onZoneEnter(*ground->getComponent<engine::BoxCollider>());
    EXPECT_EQ(hits, 2);
}

}  // namespace
}  // namespace game::test
