// One prop template in a small yard: an arena holding the prop at the origin and the
// player's car far away with its stats at their bases and one grinding wheel from the car
// wheel template, loaded through the real scene loader and the game's registry. The
// wheel's own trigger is off: the tests put the wheel where they want it and deliver its
// zone events themselves, one per physics step, so every run grinds the same way.
#pragma once

#include "game/player/Status_Player.h"
#include "game/registry/AllComponents.h"
#include "game/world/Crumpler.h"
#include "game/world/WheelDestroy.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "tests/game/props/PropGrinder.h"

#include <gtest/gtest.h>

#include <string>

namespace props_test {

class PropYard : public ::testing::Test {
  public:
    void SetUp() override {
        game::registerAllComponents();
        engine::content::setRoot(SD_CONTENT_DIR);
        engine::log::resetFaults();
        world.system<engine::PrefsSystem>();  // in memory
        std::string err;
        ASSERT_TRUE(world.system<engine::SceneManager>().loadBuildList(err)) << err;  // layer names
    }

    // Loads the yard with the prop template 'path' (under content/) as /Yard/Prop, turned by
    // 'yaw' degrees.
    bool loadTemplate(const std::string& path, int yaw = 0) {
        return loadYard(R"({ "template": ")" + path + R"(", "name": "Prop", "rotation": [0, )" +
                        std::to_string(yaw) + R"(, 0] })");
    }
    // Loads the yard with 'prop', the JSON of an object named "Prop", under the arena.
    bool loadYard(const std::string& prop) {
        const std::string text = R"({ "name": "Yard", "objects": [
          { "name": "Car", "tag": "Player", "position": [0, 0.6, -60],
            "components": [ { "type": "Rigidbody", "mass": 1, "useGravity": false },
                            { "type": "Status_Player", "Gas": 100, "speed": 10 } ],
            "children": [ { "template": "templates/car_wheel.json", "name": "Wheel" } ] },
          { "name": "Yard", "components": [ { "type": "Arena" } ],
            "children": [ )" + prop +
                                 R"( ] } ] })";
        std::string err;
        const bool ok = engine::SceneLoader::loadSceneText(world, text, "yard.json", err);
        EXPECT_TRUE(ok) << prop << ": " << err;
        if (!ok) return false;
        car = world.find("/Car");
        stats = car->getComponent<game::Status_Player>();
        body = car->getComponent<engine::Rigidbody>();
        wheel = world.find("/Car/Wheel")->getComponent<game::WheelDestroy>();
        wheelZone = world.find("/Car/Wheel")->getComponent<engine::SphereCollider>();
        propObject = world.find("/Yard/Prop");
        crumpler = propObject ? propObject->getComponent<game::Crumpler>() : nullptr;
        propBox = propObject ? propObject->getComponent<engine::BoxCollider>() : nullptr;
        EXPECT_NE(wheel, nullptr);
        EXPECT_NE(wheelZone, nullptr);
        EXPECT_NE(crumpler, nullptr) << prop;
        EXPECT_NE(propBox, nullptr) << prop;
        if (!wheel || !wheelZone || !crumpler || !propBox) return false;
        wheelZone->setEnabled(false);
        step();  // stats start
        return true;
    }

    GrindRig rig() { return {&world, stats, body, wheel, wheelZone, propObject, crumpler, propBox}; }

    // One frame of exactly one physics step.
    void step() { world.tick(world.time().fixedDeltaTime()); }

    engine::World world;
    engine::GameObject* car = nullptr;
    game::Status_Player* stats = nullptr;
    engine::Rigidbody* body = nullptr;
    game::WheelDestroy* wheel = nullptr;
    engine::SphereCollider* wheelZone = nullptr;
    engine::GameObject* propObject = nullptr;
    game::Crumpler* crumpler = nullptr;
    engine::BoxCollider* propBox = nullptr;
};

}  // namespace props_test
