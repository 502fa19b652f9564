// Content values that would cost without bound or break the simulation: each is refused at
// load with one line naming the file, the object, the field and the range, and the largest
// accepted value (or one set by code past it) runs at a bounded cost.
#include "game/enemies/Enemy_Basics.h"
#include "game/player/Status_Player.h"
#include "game/progress/SaveKeys.h"
#include "game/progress/SavedProgress.h"
#include "game/registry/AllComponents.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

namespace {

std::string oneObject(const std::string& components) {
    return R"({ "name": "Limits", "objects": [ { "name": "Thing", "components": [ )" + components +
           " ] } ] }";
}

class ContentLimitsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game::registerAllComponents();
        engine::log::resetFaults();
        world.system<engine::PrefsSystem>();  // in memory
    }
    engine::World world;
};

TEST_F(ContentLimitsTest, OutOfRangeValuesAreOneLineLoadErrorsNamingTheField) {
    const struct {
        const char* components;
        const char* field;
        const char* expected;
    } cases[] = {
        {R"({ "type": "Enemy_Basics", "fovAngle": 1e9 })", "Enemy_Basics.fovAngle",
         "expected a number from 0 to 360, got 1E+09"},
        {R"({ "type": "Enemy_Basics", "fovAngle": -1 })", "Enemy_Basics.fovAngle",
         "expected a number from 0 to 360, got -1"},
        {R"({ "type": "Enemy_Basics", "fovAngle": 360, "meshResolution": 1e5 })",
         "Enemy_Basics.meshResolution", "expected a number from 0 to 4, got 100000"},
        {R"({ "type": "ParticleSystem", "rate": 1e9 })", "ParticleSystem.rate",
         "expected a number from 0 to 10000, got 1E+09"},
        {R"({ "type": "ParticleSystem", "rate": -3 })", "ParticleSystem.rate",
         "expected a number from 0 to 10000, got -3"},
        {R"({ "type": "ParticleSystem", "maxParticles": 2000000000 })", "ParticleSystem.maxParticles",
         "expected a number from 0 to 10000, got 2000000000"},
        {R"({ "type": "ParticleSystem", "maxParticles": -1 })", "ParticleSystem.maxParticles",
         "expected a number from 0 to 10000, got -1"},
        {R"({ "type": "ParticleSystem", "burstOnStart": 1000000 })", "ParticleSystem.burstOnStart",
         "expected a number from 0 to 10000, got 1000000"},
        {R"({ "type": "Rigidbody", "mass": 3e38 })", "Rigidbody.mass",
         "expected a number from 0.0001 to 100000, got 3E+38"},
        {R"({ "type": "Rigidbody", "mass": 1e10 })", "Rigidbody.mass",
         "expected a number from 0.0001 to 100000, got 1E+10"},
        {R"({ "type": "Rigidbody", "mass": 0 })", "Rigidbody.mass",
         "expected a number from 0.0001 to 100000, got 0"},
        {R"({ "type": "Rigidbody", "mass": -5 })", "Rigidbody.mass",
         "expected a number from 0.0001 to 100000, got -5"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_FALSE(engine::SceneLoader::loadSceneText(world, oneObject(c.components), "limits.json", err))
            << c.components;
        EXPECT_EQ(err, std::string("limits.json: /Thing/") + c.field + ": " + c.expected) << c.components;
        EXPECT_EQ(world.find("/Thing"), nullptr) << c.components << ": a refused scene never starts";
    }
}

TEST_F(ContentLimitsTest, TheLargestAcceptedValuesLoadAndRunAtABoundedCost) {
    // The view cone is built on drawn frames: a tiny offscreen renderer draws them.
    engine::RenderSettings drawn;
    drawn.width = drawn.height = 32;
    drawn.shadowMapSize = 64;
    if (!world.system<engine::RenderSystem>().init(drawn))
        GTEST_SKIP() << "no OpenGL 3.3 context can be made on this machine";
    std::string err;
    ASSERT_TRUE(engine::SceneLoader::loadSceneText(world, R"({ "name": "Limits", "objects": [
        { "name": "Ground", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [40, 1, 40] } ] },
        { "name": "Bot", "position": [0, 1, 0], "components": [
            { "type": "MeshFilter" },
            { "type": "Enemy_Basics", "fovAngle": 360, "meshResolution": 4, "radius": 10, "viewMeshFilter": "." } ] },
        { "name": "Sparks", "components": [ { "type": "ParticleSystem", "rate": 10000, "maxParticles": 10000,
                                              "burstOnStart": 10000, "lifetime": 1000 } ] },
        { "name": "Heavy", "position": [3, 1, 0], "components": [
            { "type": "Rigidbody", "mass": 100000 }, { "type": "BoxCollider", "size": [1, 1, 1] } ] } ] })",
                                                   "limits.json", err))
        << err;
    auto* bot = world.find("/Bot")->getComponent<game::Enemy_Basics>();
    auto* sparks = world.find("/Sparks")->getComponent<engine::ParticleSystem>();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 60; ++i) world.tick(1.0f / 60.0f);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 10.0);
    EXPECT_LE(sparks->particleCount(), engine::ParticleSystem::kMaxParticles);
    const auto& cone = world.find("/Bot")->getComponent<engine::MeshFilter>()->renderMesh();
    ASSERT_NE(cone, nullptr);
    EXPECT_GT(cone->vertexCount(), game::Enemy_Basics::kMaxViewRays);
    EXPECT_LE(cone->vertexCount(), game::Enemy_Basics::kMaxViewRays + 2);

    // Values set by code past the loader's ranges cost no more.
    bot->fovAngle = 1e9f;
    bot->meshResolution = 1e9f;
    sparks->rate = 1e9f;
    sparks->maxParticles = 2000000000;
    for (int i = 0; i < 10; ++i) world.tick(1.0f / 60.0f);
    EXPECT_LE(sparks->particleCount(), engine::ParticleSystem::kMaxParticles);
    EXPECT_LE(cone->vertexCount(), game::Enemy_Basics::kMaxViewRays + 2);

    // The heaviest accepted body rests on the static ground.
    EXPECT_NEAR(world.find("/Heavy")->transform().position().y, 0.5f, 0.05f);
}

// Money stays finite: it is saved and shown.
TEST_F(ContentLimitsTest, ThePurseStopsAtTheLargestFloat) {
    std::string err;
    ASSERT_TRUE(engine::SceneLoader::loadSceneText(
        world, oneObject(R"({ "type": "Status_Player", "Gas": 100, "speed": 10, "Points": 0 })"),
        "limits.json", err))
        << err;
    world.tick(1.0f / 60.0f);
    auto* stat = world.find("/Thing")->getComponent<game::Status_Player>();
    const float most = std::numeric_limits<float>::max();
    stat->AddPoints(3e38f);
    stat->AddPoints(3e38f);
    EXPECT_EQ(stat->currentPoints, most);
    EXPECT_EQ(game::SavedProgress::readFloat(world, game::SaveKeys::playerMoney, 0), most);
    stat->AddPoints(std::numeric_limits<float>::infinity());
    EXPECT_EQ(stat->currentPoints, most);
    stat->AddPoints(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(stat->currentPoints, most);
    stat->RemovePoints(most);
    EXPECT_EQ(stat->currentPoints, 0.0f);
    for (int i = 0; i < 3; ++i) stat->RemovePoints(3e38f);
    EXPECT_EQ(stat->currentPoints, -most);
    EXPECT_EQ(game::SavedProgress::readFloat(world, game::SaveKeys::playerMoney, 0), -most);
}

}  // namespace
