// A small two-arena world for the arena, prop and restore tests: an arena manager
// with two arenas (trigger zone, spawn point, props), two paths, a shop with two
// positions and a player car, loaded through the real scene loader with the game's
// registry and an in-memory store that a test fills before the load.
#pragma once

#include "game/registry/AllComponents.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <string>

namespace arenas_test {

class ArenaWorld : public ::testing::Test {
  public:
    void SetUp() override {
        game::registerAllComponents();
        engine::log::resetFaults();
        engine::log::clearRecent();
        store();  // in memory for the test
    }
    engine::PrefsStore& store() { return world.system<engine::PrefsSystem>(); }

    bool load(const std::string& text) {
        std::string err;
        bool ok = engine::SceneLoader::loadSceneText(world, text, "arenas_test.json", err);
        EXPECT_TRUE(ok) << err;
        return ok;
    }

    // "Car0".."CarN-1" below an arena object, each a prop root with an ImpactAUX.
    static std::string props(int n, const std::string& prefix = "Car") {
        std::string s;
        for (int i = 0; i < n; ++i) {
            if (i) s += ",";
            s += R"({ "name": ")" + prefix + std::to_string(i) + R"(", "position": [)" +
                 std::to_string(i * 3 - 9) +
                 R"(, 0, 0], "components": [ { "type": "ImpactAUX", "moneyToGive": 10 } ] })";
        }
        return s;
    }

    // The standard level: arena 0 around z = 0, arena 1 around z = 60; the player loads at
    // (5, 0.7, -30). 'extra' is appended to the root object list.
    std::string level(int props0, int props1, const std::string& extra = "") {
        return R"({ "name": "Arenas", "objects": [
          { "name": "Player", "tag": "Player", "position": [5, 0.7, -30],
            "components": [ { "type": "BoxCollider", "size": [2, 1, 4] },
                            { "type": "Status_Player", "Gas": 100, "Points": 20, "speed": 10 } ] },
          { "name": "Shop", "position": [100, 0, 100] },
          { "name": "ShopPos0", "position": [10, 0, 5] },
          { "name": "ShopPos1", "position": [10, 0, 65] },
          { "name": "Path0" }, { "name": "Path1" },
          { "name": "Gate0" },
          { "name": "Manager",
            "components": [ { "type": "ArenaManager", "shop": "/Shop", "shopPos": ["/ShopPos0", "/ShopPos1"],
                              "paths": ["/Path0", "/Path1"] } ],
            "children": [
              { "name": "Arena0",
                "components": [ { "type": "BoxCollider", "center": [0, 1, 30], "size": [10, 4, 4] },
                                { "type": "Arena",
                                  "OpenGate": [ { "target": "/Gate0", "call": "SetActive", "arg": false } ],
                                  "CloseGate": [ { "target": "/Gate0", "call": "SetActive", "arg": true } ] } ],
                "children": [ { "name": "Spawn0", "tag": "SpawnPoint", "position": [1, 3, -12] },
                              { "name": "Props", "children": [ )" +
               props(props0) + R"( ] } ] },
              { "name": "Arena1",
                "components": [ { "type": "BoxCollider", "center": [0, 1, 90], "size": [10, 4, 4] },
                                { "type": "Arena" } ],
                "children": [ { "name": "Spawn1", "tag": "SpawnPoint", "position": [-2, 5, 48] },
                              { "name": "Props", "children": [ )" +
               props(props1) + R"( ] } ] } ] } )" + extra + R"( ] })";
    }

    engine::GameObject* find(const std::string& path) { return world.find(path); }
    bool active(const std::string& path) {
        engine::GameObject* o = world.find(path);
        return o && o->activeInHierarchy();
    }
    int faults(const std::string& containing) {
        int n = 0;
        for (const auto& e : engine::log::recent())
            if (e.text.rfind("config: ", 0) == 0 && e.text.find(containing) != std::string::npos) ++n;
        return n;
    }

    engine::World world;
};

}  // namespace arenas_test
