#include "platform/core/Log.h"
#include "platform/mesh/MeshCodec.h"
#include "platform/physics/PhysicsRegistry.h"
#include "platform/scene/JsonView.h"
#include "platform/scene/SceneLoader.h"
#include "tests/nav/NavTestWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

using engine::NavMeshAgent;
using engine::Vector3;

namespace {

// Scene files with ground, a wall and an agent sent behind it, baked from render
// meshes or from colliders. In each, something stands on the destination that
// must not count as scenery: a box on a layer the surface leaves out (meshes), a
// trigger zone and a crate on a rigid body (colliders). Were any of them baked,
// the destination would lie on an unreachable top and the agent would stop short.
// The collider walker also carries a kinematic body and a capsule of its own.
TEST(NavSceneTest, AgentInALoadedSceneWalksAroundTheWallToItsDestination) {
    navtest::NavWorld w;  // registers the navigation components
    // The component registry is one shared instance that outlives each NavWorld, so the flag is
    // static: repeating the test in one process does not register these types again.
    static bool registered = false;
    if (!registered) {
        engine::registerMeshComponents(engine::ComponentRegistry::instance());
        engine::registerPhysicsComponents(engine::ComponentRegistry::instance());
    }
    registered = true;

    // Both scenes go into the same world, so the walker and agent are looked up again after each
    // load.
    for (const char* file : {"wall_walk.json", "wall_walk_colliders.json"}) {
        SCOPED_TRACE(file);
        std::string error;
        ASSERT_TRUE(
            engine::SceneLoader::loadScene(w.world, std::string(SD_TEST_DIR) + "/scenes/" + file, error))
            << error;
        engine::GameObject* walker = w.world.find("/Walker");
        ASSERT_TRUE(walker);
        auto* agent = walker->getComponent<NavMeshAgent>();
        ASSERT_TRUE(agent);
        // NavWorld::bake is not called here, so the mesh has to come from loading the scene.
        ASSERT_TRUE(w.world.system<engine::NavSystem>().hasNavMesh());

        const Vector3 goal(0, 0, 6);
        float maxSpeed = 0;
        bool throughWall = false;
        // run ticks, then samples, then tests for the stop, so the final frame is sampled too. The
        // stop test already applies after the first tick, which means the agent needs a path or
        // some speed by then. The result is ignored because a timeout shows up in the checks
        // below.
        w.run(
            10.0f, [&] { return !agent->hasPath() && agent->velocity().magnitude() < 0.05f; },
            [&] {
                const Vector3 p = walker->transform().position();
                // Tests the walker's centre against the wall's footprint: (5.9, 0.4) in x and z
                // counts as inside, (6.1, 0) does not. The |= keeps a single bad frame from being
                // overwritten by later good ones.
                throughWall |= std::fabs(p.x) < 6.0f && std::fabs(p.z) < 0.5f;
                maxSpeed = std::max(maxSpeed, agent->velocity().magnitude());
            });
        EXPECT_FALSE(throughWall);
        EXPECT_GT(maxSpeed, 3.5f);
        EXPECT_LE(Vector3::distance(walker->transform().position(), goal), 0.5f + 0.1f);
        EXPECT_NEAR(walker->transform().position().y, 0.0f, 0.1f);
        EXPECT_LT(agent->velocity().magnitude(), 0.05f);
    }
}

TEST(NavSceneTest, SurfaceAndAgentFieldsLoadFromSceneDataAndBadValuesAreLoadErrors) {
    navtest::NavWorld w;
    const auto doc = nlohmann::json::parse(R"({ "name": "Fields", "objects": [
        { "name": "Nav", "components": [ { "type": "NavMeshSurface", "useGeometry": "meshes",
            "layers": ["Water"], "childrenOnly": true, "agentRadius": 0.8, "agentHeight": 1.5,
            "maxSlope": 30, "stepHeight": 0.25, "cellSize": 0.3, "cellHeight": 0.15 } ] },
        { "name": "Agent", "components": [ { "type": "NavMeshAgent", "speed": 6, "acceleration": 12,
            "angularSpeed": 200, "stoppingDistance": 1.25, "radius": 0.7, "height": 1.6,
            "baseOffset": 0.5, "updateRotation": false } ] } ] })");
    std::string error;
    ASSERT_TRUE(engine::loadSceneJson(w.world, doc, "fields.json", error)) << error;
    auto* s = w.world.find("/Nav")->getComponent<engine::NavMeshSurface>();
    EXPECT_EQ(s->useGeometry, engine::NavGeometrySource::Meshes);
    EXPECT_EQ(s->layers, engine::LayerMask::of(engine::layers::indexOf("Water")));
    EXPECT_TRUE(s->childrenOnly);
    const engine::NavMeshBuildSettings b = s->buildSettings();
    EXPECT_FLOAT_EQ(b.agentRadius, 0.8f);
    EXPECT_FLOAT_EQ(b.agentHeight, 1.5f);
    EXPECT_FLOAT_EQ(b.maxSlope, 30.0f);
    EXPECT_FLOAT_EQ(b.stepHeight, 0.25f);
    EXPECT_FLOAT_EQ(b.cellSize, 0.3f);
    EXPECT_FLOAT_EQ(b.cellHeight, 0.15f);
    auto* a = w.world.find("/Agent")->getComponent<NavMeshAgent>();
    EXPECT_FLOAT_EQ(a->speed, 6.0f);
    EXPECT_FLOAT_EQ(a->acceleration, 12.0f);
    EXPECT_FLOAT_EQ(a->angularSpeed, 200.0f);
    EXPECT_FLOAT_EQ(a->stoppingDistance, 1.25f);
    EXPECT_FLOAT_EQ(a->radius, 0.7f);
    EXPECT_FLOAT_EQ(a->height, 1.6f);
    EXPECT_FLOAT_EQ(a->baseOffset, 0.5f);
    EXPECT_FALSE(a->updateRotation);

    auto bad = doc;
    bad["objects"][0]["components"][0]["useGeometry"] = "walls";
    error.clear();
    EXPECT_FALSE(engine::loadSceneJson(w.world, bad, "bad.json", error));
    EXPECT_NE(error.find("expected \"colliders\" or \"meshes\""), std::string::npos) << error;
}

}  // namespace

namespace {

// The same collider scene through the game's headless runner: the agent's pose and
// velocity as watched fields, one JSON line per frame.
TEST(NavRunnerTest, HeadlessRunWatchesTheAgentWalkRoundTheWall) {
    const std::string trace = std::string(::testing::TempDir()) + "nav_wall_walk_trace.jsonl";
    const std::string cmd = std::string(SD_GAME_BIN) + " --headless --scene " + SD_TEST_DIR +
                            "/scenes/wall_walk_colliders.json --frames 480 --watch /Walker.position --watch "
                            "/Walker/NavMeshAgent.velocity --watch /Walker/NavMeshAgent.hasPath --trace " +
                            trace + " 2>/dev/null";
    // A zero status is required before the trace is read.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(trace);
    std::string line;
    std::vector<nlohmann::json> frames;
    while (std::getline(in, line))
        if (!line.empty()) frames.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(frames.size(), 480u);
    float maxSpeed = 0;
    for (const auto& f : frames) {
        const auto& p = f["values"]["/Walker.position"];
        // Positions are traced as [x, y, z] arrays, so 0 and 2 are the ground axes. A non-fatal
        // check in the loop reports every offending frame.
        EXPECT_FALSE(std::fabs(p[0].get<float>()) < 6.0f && std::fabs(p[2].get<float>()) < 0.5f)
            << "through the wall at frame " << f["frame"];
        const auto& v = f["values"]["/Walker/NavMeshAgent.velocity"];
        maxSpeed =
            std::max(maxSpeed, Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>()).magnitude());
    }
    EXPECT_GT(maxSpeed, 3.5f);
    const auto& last = frames.back()["values"];
    const Vector3 end(last["/Walker.position"][0].get<float>(), last["/Walker.position"][1].get<float>(),
                      last["/Walker.position"][2].get<float>());
    EXPECT_LE(Vector3::distance(end, {0, 0, 6}), 0.6f);
    // The run length is fixed, so the agent must have arrived and stopped by the last frame.
    EXPECT_FALSE(last["/Walker/NavMeshAgent.hasPath"].get<bool>());
    const auto& v = last["/Walker/NavMeshAgent.velocity"];
    EXPECT_LT(Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>()).magnitude(), 0.05f);
}

}  // namespace
