// A car that drives out of a zone and straight back in hears of both: the exit on the step it
// leaves and a fresh enter on the step it returns, with a yard of resting coins elsewhere in
// the scene. So a feel zone plays its Feel again, and an arena replays CloseGate, after the car
// went only 0.6 m out.
#include "game/world/Arena.h"
#include "game/world/TriggerFeel.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game/arenas/ArenaFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace arenas_test {
namespace {

using engine::Vector3;

// The car starts at the spawn point (0, 1, -6) and runs along z: a 2 m feel zone at z = 0 and
// arena 0's 2 m zone at z = 20, with twenty coins lying on the ground beside the road.
std::string reentryScene() {
    std::string coins;
    for (int i = 0; i < 20; ++i)
        coins +=
            R"(, { "name": "Coin)" + std::to_string(i) + R"(", "position": [)" + std::to_string(8 + i % 5) +
            ", 0.3, " + std::to_string(i / 5 * 2) +
            R"(], "components": [ { "type": "Rigidbody", "mass": 0.1 }, { "type": "SphereCollider", "radius": 0.3 } ] })";
    return R"({ "name": "Reentry", "objects": [
      { "name": "Ground", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [80, 1, 80] } ] },
      { "name": "Player", "tag": "Player", "position": [0, 1, -6],
        "components": [ { "type": "Rigidbody", "mass": 1000, "useGravity": false },
                        { "type": "BoxCollider", "size": [1, 1, 1] },
                        { "type": "Status_Player", "Gas": 100, "Points": 0, "speed": 10 } ] },
      { "name": "FeelZone", "position": [0, 1, 0],
        "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2] }, { "type": "TriggerFeel" } ] },
      { "name": "Shop" }, { "name": "ShopPos0" }, { "name": "Path0" },
      { "name": "Manager",
        "components": [ { "type": "ArenaManager", "shop": "/Shop", "shopPos": ["/ShopPos0"], "paths": ["/Path0"] } ],
        "children": [ { "name": "Arena0", "position": [0, 1, 20],
                        "components": [ { "type": "BoxCollider", "size": [2, 2, 2] }, { "type": "Arena" } ],
                        "children": [ { "name": "Spawn0", "tag": "SpawnPoint", "position": [0, 0, -26] } ] } ] } )" +
           coins + " ] }";
}

class ZoneReentry : public ArenaWorld {
  protected:
    engine::Rigidbody* car = nullptr;

    void SetUp() override {
        ArenaWorld::SetUp();
        ASSERT_TRUE(load(reentryScene()));
        car = find("/Player")->getComponent<engine::Rigidbody>();
        ASSERT_NE(car, nullptr);
        for (int i = 0; i < 50; ++i) world.tick(0.02f);  // the coins settle
    }
    float z() { return find("/Player")->transform().position().z; }
    // Drives at 10 m/s along +z until 0.6 m past the point where the car leaves a zone whose
    // far edge is at 'farEdge' (the car is 1 m long), then back until it is well inside again.
    void outAndBack(float farEdge) {
        car->setVelocity({0, 0, 10});
        for (int i = 0; i < 400 && z() < farEdge + 0.5f + 0.6f; ++i) world.tick(0.02f);
        car->setVelocity({0, 0, -10});
        for (int i = 0; i < 400 && z() > farEdge - 0.5f; ++i) world.tick(0.02f);
        car->setVelocity({0, 0, 0});
    }
};

TEST_F(ZoneReentry, AFeelZoneReplaysItsFeelWhenTheCarComesBack) {
    int played = 0;
    find("/FeelZone")->getComponent<game::TriggerFeel>()->Feel.addListener([&] { ++played; });
    find("/Player")->transform().setPosition({0, 1, -3});  // placed before the zone, as after a respawn
    car->setVelocity({0, 0, 10});
    for (int i = 0; i < 100 && played == 0; ++i) world.tick(0.02f);
    ASSERT_EQ(played, 1);
    for (int visit = 2; visit <= 4; ++visit) {
        outAndBack(1.0f);
        EXPECT_EQ(played, visit);
    }
}

TEST_F(ZoneReentry, AnArenaReplaysCloseGateWhenTheCarComesBack) {
    int closed = 0;
    find("/Manager/Arena0")->getComponent<game::Arena>()->CloseGate.addListener([&] { ++closed; });
    find("/Player")->transform().setPosition({0, 1, 17});
    car->setVelocity({0, 0, 10});
    for (int i = 0; i < 100 && closed == 0; ++i) world.tick(0.02f);
    ASSERT_EQ(closed, 1);
    outAndBack(21.0f);
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(active("/Manager/Arena0"));  // the gate never opened: the same arena plays on
}

}  // namespace
}  // namespace arenas_test
