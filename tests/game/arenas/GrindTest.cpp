// Props deformed through Crumpler.Deform: one stage per call whatever the damage, the
// wheel triggers' grinding force and slow-down with its reset, the ball's contact hooks,
// and the drop frequencies over many full destructions.
#include "game/player/Status_Player.h"
#include "game/world/Arena.h"
#include "game/world/BallDestroy.h"
#include "game/world/Crumpler.h"
#include "game/world/ImpactAUX.h"
#include "game/world/MeshCache.h"
#include "game/world/WheelDestroy.h"
#include "platform/mesh/MeshBuilder.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game/arenas/ArenaFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace arenas_test {
namespace {

using engine::GameObject;
using engine::Vector3;

// Counts physics steps.
class StepCounter : public engine::Component {
  public:
    int steps = 0;
    void onPhysicsStep() override { ++steps; }
};

class Grind : public ArenaWorld {
  protected:
    void SetUp() override {
        ArenaWorld::SetUp();
        store().setInt("Income", 2);
        arenaObject = world.createObject("Yard");
        arenaObject->addComponent<engine::BoxCollider>()->setCenter({0, 0, 200});
        arena = arenaObject->addComponent<game::Arena>();
        playerObject = world.createObject("Car");
        playerObject->setTag("Player");
        playerObject->transform().setPosition({0, 50, -100});  // away from every prop
        body = playerObject->addComponent<engine::Rigidbody>();
        body->setUseGravity(false);
        stats = playerObject->addComponent<game::Status_Player>();
        stats->Gas = 100;
        stats->speed = 10;
        GameObject* wheelObject = world.createObject("Wheel", playerObject);
        auto* wheelZone = wheelObject->addComponent<engine::SphereCollider>();
        wheelZone->setIsTrigger(true);
        // Out of the simulation: the tests deliver the zone events themselves.
        wheelZone->setEnabled(false);
        wheel = wheelObject->addComponent<game::WheelDestroy>();
        wheel->setDestructionForce(2);
        world.tick(1.0f / 60.0f);  // stats start
    }

    // A 2 x 1 x 4 box prop with a Crumpler and an ImpactAUX paying 10, in the yard's arena.
    game::Crumpler* prop(const std::string& name, const Vector3& at) {
        auto obj = std::make_unique<GameObject>(name);
        obj->transform().setLocalPosition(at);
        obj->addComponent<engine::MeshFilter>()->setSharedMesh(engine::meshes::box({2, 1, 4}, 2, 2, 4));
        obj->addComponent<engine::BoxCollider>()->setSize({2, 1, 4});
        auto* c = obj->addComponent<game::Crumpler>();
        auto* aux = obj->addComponent<game::ImpactAUX>();
        aux->setMoneyToGive(10);
        GameObject* o = world.attach(std::move(obj), arenaObject);
        (void)o;
        return c;
    }
    void frame() { world.tick(1.0f / 60.0f); }

    GameObject* arenaObject = nullptr;
    game::Arena* arena = nullptr;
    GameObject* playerObject = nullptr;
    engine::Rigidbody* body = nullptr;
    game::Status_Player* stats = nullptr;
    game::WheelDestroy* wheel = nullptr;
};

TEST_F(Grind, OneStagePerDeformEvenWhenTheDamageAlreadyExceedsTheLastThreshold) {
    game::Crumpler* c = prop("Wreck", {0, 0, 0});
    frame();
    const float start = stats->currentPoints;
    // One crushing dent from above: every vertex goes to the bottom of the box.
    c->Deform({0, 0.5f, 0}, {0, -40, 0});
    EXPECT_EQ(c->Index(), 0) << "the stage logic ran before the dent, at damage 0";
    frame();  // the mesh update: damage is measured from it
    ASSERT_GT(c->AverageStructuralDamage(), 1.7f);
    for (int call = 1; call <= 4; ++call) {
        c->Deform({0, 0, 0}, {0, -0.001f, 0});  // too weak to dent: only the stage logic
        EXPECT_EQ(c->Index(), std::min(call, 3));
        EXPECT_FLOAT_EQ(stats->currentPoints, start + 12.0f * static_cast<float>(std::min(call, 3)));
    }
    EXPECT_TRUE(store().hasKey("destroyed Wreck in Yard"));
}

TEST(GrindForce, XKeepsTheVelocitySignYAndZAreNeverPositive) {
    struct Case {
        Vector3 w, k, v;
        float f;
        Vector3 expect;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0.5f, 2}, {3, 1, 4}, 2, {-6, -1, -16}},
        {{0, 0, 0}, {-1, -0.5f, -2}, {-3, -1, -4}, 2, {6, -1, -16}},  // x follows V.x only
        {{1, 1, 1}, {1, 2, 0}, {5, -2, 3}, 1, {0, -2, -3}},
        {{0, 0, 0}, {0, 0, 0}, {9, 9, 9}, 4, {0, 0, 0}},  // inside the prop: no force
    };
    for (const Case& c : cases) {
        Vector3 got = game::WheelDestroy::GrindForce(c.w, c.k, c.v, c.f);
        EXPECT_FLOAT_EQ(got.x, c.expect.x);
        EXPECT_FLOAT_EQ(got.y, c.expect.y);
        EXPECT_FLOAT_EQ(got.z, c.expect.z);
    }
}

TEST_F(Grind, WheelSlowsTheCarByHardnessAndForceAndResetsWithinHalfASecond) {
    game::Crumpler* c = prop("Wreck", {0, 0, 20});
    c->Hardness = 5;
    frame();
    auto* zone = c->gameObject()->getComponent<engine::BoxCollider>();
    wheel->gameObject()->transform().setPosition({0, 0, 17.5f});  // 0.5 in front of the prop
    body->setVelocity({0, 0, 8});
    const float step = world.time().fixedDeltaTime();

    wheel->onZoneStay(*zone);
    EXPECT_GT(c->DeformedVertices().size(), 0u);
    EXPECT_NE(c->DeformedVertices(), c->CacheEntry()->Vertices) << "the prop was dented";
    // speed * (1 - Hardness / (100 * destructionForce)) = 10 * (1 - 5 / 200)
    EXPECT_FLOAT_EQ(stats->currentSpeed, 9.75f);
    EXPECT_TRUE(wheel->IsCol());

    // Grinding goes on: the first step puts the speed back and starts the cool-down; grinding
    // during the cool-down lowers it again, and it stays low until the cool-down runs out.
    while (wheel->IsCol()) frame();
    EXPECT_FLOAT_EQ(stats->currentSpeed, 10.0f);
    EXPECT_NEAR(wheel->TimerCol(), 0.5f, 1e-6f);
    wheel->onZoneStay(*zone);
    EXPECT_FLOAT_EQ(stats->currentSpeed, 9.75f);
    // The grinding stops now: the speed is back at most 0.5 s (plus the step it is noticed in) later.
    auto* counter = world.createObject("Steps")->addComponent<StepCounter>();
    for (int frames = 0; stats->currentSpeed != stats->speed && frames < 200; ++frames) frame();
    EXPECT_GT(counter->steps, 1);
    EXPECT_LE(static_cast<float>(counter->steps) * step, 0.5f + step + 1e-4f);
    EXPECT_FALSE(wheel->IsCol());

    // A greater destruction force slows less.
    wheel->setDestructionForce(5);
    for (int i = 0; i < 60; ++i) frame();
    wheel->onZoneStay(*zone);
    EXPECT_FLOAT_EQ(stats->currentSpeed, 10.0f * (1.0f - 5.0f / 500.0f));
}

TEST_F(Grind, OnReserveTheWheelDentsButDoesNotSlowAndNonPropsAreIgnored) {
    game::Crumpler* c = prop("Wreck", {0, 0, 20});
    frame();
    auto* zone = c->gameObject()->getComponent<engine::BoxCollider>();
    wheel->gameObject()->transform().setPosition({0, 0, 17.5f});
    body->setVelocity({0, 0, 8});
    stats->isReserve = true;
    stats->currentSpeed = 7.5f;
    wheel->onZoneStay(*zone);
    EXPECT_NE(c->DeformedVertices(), c->CacheEntry()->Vertices);
    EXPECT_FLOAT_EQ(stats->currentSpeed, 7.5f);

    GameObject* rock = world.createObject("Rock");
    auto* rockZone = rock->addComponent<engine::BoxCollider>();
    stats->isReserve = false;
    game::WheelDestroy* fresh =
        world.createObject("Wheel2", playerObject)->addComponent<game::WheelDestroy>();
    fresh->onZoneStay(*rockZone);
    EXPECT_FALSE(fresh->IsCol());
    EXPECT_FLOAT_EQ(stats->currentSpeed, 7.5f);
}

TEST_F(Grind, AWheelMissingItsCarIsReportedOnceWhenItActivates) {
    game::Crumpler* c = prop("Wreck", {0, 0, 20});
    frame();
    auto* zone = c->gameObject()->getComponent<engine::BoxCollider>();
    const auto faults = [](const std::string& path, const char* what) {
        return engine::log::countRecent("config: [" + path + "] WheelDestroy: " + what);
    };

    // No car at all: both are reported before any grinding, once, and the prop is not touched.
    GameObject* loose = world.createObject("Loose");
    loose->transform().setPosition({0, 0, 17.5f});
    auto* alone = loose->addComponent<game::WheelDestroy>();
    EXPECT_EQ(faults("/Loose", "no Rigidbody on the wheel or above it"), 1);
    EXPECT_EQ(faults("/Loose", "no Status_Player on the wheel or above it"), 1);
    for (int i = 0; i < 5; ++i) {
        alone->onZoneStay(*zone);
        frame();
    }
    EXPECT_EQ(c->DeformedVertices(), c->CacheEntry()->Vertices);
    EXPECT_FALSE(alone->IsCol());
    EXPECT_EQ(faults("/Loose", "no Rigidbody on the wheel or above it"), 1);

    // A body without a stat sheet: the prop is dented, there is nothing to slow.
    GameObject* cart = world.createObject("Cart");
    cart->transform().setPosition({0, 0, 17.5f});
    auto* cartBody = cart->addComponent<engine::Rigidbody>();
    cartBody->setUseGravity(false);
    auto* pushed = world.createObject("Wheel", cart)->addComponent<game::WheelDestroy>();
    EXPECT_EQ(faults("/Cart/Wheel", "no Rigidbody on the wheel or above it"), 0);
    EXPECT_EQ(faults("/Cart/Wheel", "no Status_Player on the wheel or above it"), 1);
    cartBody->setVelocity({0, 0, 8});
    pushed->onZoneStay(*zone);
    EXPECT_NE(c->DeformedVertices(), c->CacheEntry()->Vertices);
    EXPECT_TRUE(pushed->IsCol());
    EXPECT_FLOAT_EQ(stats->currentSpeed, stats->speed) << "the player's car is not this wheel's";
}

TEST_F(Grind, BallContactTestsAreIndependent) {
    GameObject* ballObject = world.createObject("Ball");
    ballObject->addComponent<engine::Rigidbody>()->setUseGravity(false);
    auto* ball = ballObject->addComponent<game::BallDestroy>();
    std::string played;
    ball->OnPlayerTouch.addListener([&] { played += "P"; });
    ball->OnCarTouch.addListener([&] { played += "C"; });
    ball->OnPlayerExitTouch.addListener([&] { played += "x"; });

    auto contactWith = [](GameObject* o) {
        engine::Collision c;
        c.gameObject = o;
        c.collider = o->getComponent<engine::Collider>();
        c.rigidbody = o->getComponent<engine::Rigidbody>();
        return c;
    };
    // The player that is also a prop: both hooks.
    GameObject* both = world.createObject("PlayerWreck");
    both->setTag("Player");
    both->addComponent<game::Crumpler>();
    ball->onContactBegin(contactWith(both));
    EXPECT_EQ(played, "PC");
    ball->onContactEnd(contactWith(both));
    EXPECT_EQ(played, "PCx");
    played.clear();
    game::Crumpler* wreck = prop("Wreck", {30, 0, 0});
    ball->onContactBegin(contactWith(wreck->gameObject()));
    ball->onContactEnd(contactWith(wreck->gameObject()));
    ball->onContactBegin(contactWith(playerObject));
    EXPECT_EQ(played, "CP");

    // Rolling through a prop dents it, without touching the car's speed.
    frame();
    ballObject->transform().setPosition({30, 0, -2.5f});
    ballObject->getComponent<engine::Rigidbody>()->setVelocity({0, 0, 6});
    ball->destructionForce = 3;
    ball->onZoneStay(*wreck->gameObject()->getComponent<engine::BoxCollider>());
    EXPECT_NE(wreck->DeformedVertices(), wreck->CacheEntry()->Vertices);
    EXPECT_FLOAT_EQ(stats->currentSpeed, 10.0f);
}

TEST_F(Grind, DropFrequenciesOverManyFullDestructionsMatchTheDefaultChances) {
    // Fixed seed; every prop is fully destroyed with the tank at a quarter and the arena's
    // chances at their defaults (6 and 1), reset before each roll.
    world.random().seed(20261222);
    stats->CurrentGas = 25;
    const int batches = 40, perBatch = 250;
    int destroyed = 0, canisters = 0, growUps = 0, rolledGrowUp = 0;
    for (int b = 0; b < batches; ++b) {
        std::vector<game::Crumpler*> props;
        for (int i = 0; i < perBatch; ++i)
            props.push_back(prop(std::string("P").append(std::to_string(i)), {0, 0, 0}));
        for (auto* c : props) c->Deform({0, 0.5f, 0}, {0, -40, 0});
        frame();
        for (auto* c : props) {
            c->Deform({0, 0, 0}, {0, -0.001f, 0});
            c->Deform({0, 0, 0}, {0, -0.001f, 0});
            arena->inicialChanceGas = 6;
            arena->inicialChanceGrowUp = 1;
            c->Deform({0, 0, 0}, {0, -0.001f, 0});
            ASSERT_EQ(c->Index(), 3);
            ++destroyed;
            const bool canister = arena->inicialChanceGas == 0.0f;
            canisters += canister;
            if (!canister) {
                ++rolledGrowUp;
                growUps += arena->inicialChanceGrowUp == 0.0f;
            }
            world.destroy(c->gameObject());
        }
        frame();
    }
    // Tolerance: 4 binomial standard deviations of each frequency.
    auto tol = [](double p, int n) { return 4.0 * std::sqrt(p * (1 - p) / n); };
    const double pGas = 6.0 / 149, pGrow = 1.0 / 79;
    EXPECT_NEAR(static_cast<double>(canisters) / destroyed, pGas, tol(pGas, destroyed));
    EXPECT_NEAR(static_cast<double>(growUps) / rolledGrowUp, pGrow, tol(pGrow, rolledGrowUp));
    std::printf(
        "full destructions %d: canisters %d (%.5f, expected %.5f), grow-ups %d of %d (%.5f, expected %.5f)\n",
        destroyed, canisters, static_cast<double>(canisters) / destroyed, pGas, growUps, rolledGrowUp,
        static_cast<double>(growUps) / rolledGrowUp, pGrow);
}

}  // namespace
}  // namespace arenas_test
