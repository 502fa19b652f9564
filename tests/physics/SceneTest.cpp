// Scenario tests: physics scenes loaded from scene files, and one through the headless runner.
#include "game/registry/AllComponents.h"
#include "platform/mesh/Mesh.h"
#include "platform/scene/Content.h"
#include "platform/scene/JsonView.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "tests/physics/PhysicsFixture.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace physics_test {
namespace {

// SD_TEST_DIR is a macro supplied by the build, so the scenes are found whatever directory the
// tests are started from.
std::string scenePath(const std::string& name) {
    return std::string(SD_TEST_DIR) + "/scenes/" + name;
}

// Component types are registered before a scene is loaded, because scene files refer to them by
// type name.
class SceneFileTest : public PhysicsTest {
  protected:
    void SetUp() override { game::registerAllComponents(); }
    void load(const std::string& name) {
        std::string error;
        // A failed ASSERT leaves just this helper. The test is marked as failed but its body runs
        // on, with objects possibly absent.
        ASSERT_TRUE(SceneLoader::loadScene(world, scenePath(name), error)) << error;
    }
};

TEST_F(SceneFileTest, BoxDroppedOnGroundBoxRestsAtItsHeight) {
    load("drop_box.json");
    GameObject* b = world.find("/Box");
    ASSERT_NE(b, nullptr);
    simulate(3.0f);
    // Ground box top at y = 0.5 (centre 0, height 1); the box is 0.6 tall.
    EXPECT_NEAR(b->transform().position().y, 0.8f, 0.03f);
    auto* rb = b->getComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    // Nothing in the test sets the mass or the constraints, so both must have come from the scene
    // file.
    EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
    EXPECT_EQ(rb->constraints(),
              RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
}

// Zone events must reach the trigger itself, the collider that entered it and the root of that
// collider's body, so a spy sits on all three.
TEST_F(SceneFileTest, TriggerSceneDeliversToTriggerColliderAndRoot) {
    load("trigger_pass.json");
    spy(world.find("/Zone"));
    spy(world.find("/Car"));
    spy(world.find("/Car/Body"));
    simulate(3.0f);
    for (const char* receiver : {"Zone", "Car", "Body"}) {
        // The zone is told about the collider's object, Body, and not about the root Car. The
        // other two both see the zone.
        const std::string other = std::string(receiver) == "Zone" ? "Body" : "Zone";
        auto seq = filter(receiver, other);
        // Three is the least that can hold an enter, a stay and an exit, and it makes front() and
        // back() valid.
        ASSERT_GE(seq.size(), 3u) << receiver;
        EXPECT_EQ(seq.front().kind, "enter") << receiver;
        EXPECT_EQ(seq.back().kind, "exit") << receiver;
        // One event per step without gaps or repeats: an enter at step 10 and an exit at step 14
        // must come with exactly five events.
        EXPECT_EQ(static_cast<long long>(seq.size()) - 1, seq.back().step - seq.front().step) << receiver;
        for (size_t i = 1; i + 1 < seq.size(); ++i) EXPECT_EQ(seq[i].kind, "stay") << receiver;
    }
}

TEST_F(SceneFileTest, MeshCollidersFromSceneMeshesAndMeshFilters) {
    load("mesh_ground.json");
    simulate(3.0f);
    // A plane mesh as the ground; a convex box taken from the crate's own mesh filter.
    EXPECT_NEAR(world.find("/Ball")->transform().position().y, 0.25f, 0.03f);
    EXPECT_NEAR(world.find("/Crate")->transform().position().y, 0.5f, 0.04f);
    auto* mc = world.find("/Crate")->getComponent<MeshCollider>();
    // The crate's collider must hold a real mesh with vertices, not just happen to rest at the
    // right height.
    ASSERT_NE(mc->sharedMesh(), nullptr);
    EXPECT_GT(mc->sharedMesh()->vertexCount(), 0);
}

TEST_F(SceneFileTest, GravityAndStepComeFromTheBuildListWhenHandedIn) {
    const std::string dir = std::string(::testing::TempDir()) + "physics_build";
    std::filesystem::create_directories(dir + "/scenes");
    std::ofstream(dir + "/build.json") << R"({ "scenes": [ { "name": "drop", "file": "scenes/drop.json" } ],
        "physics": { "gravity": [0, -2, 0], "fixedStep": 0.01, "maxStepsPerFrame": 4 } })";
    std::ifstream src(scenePath("drop_box.json"));
    std::ofstream(dir + "/scenes/drop.json") << src.rdbuf();
    const std::string oldRoot = content::root();
    content::setRoot(dir);
    auto& scenes = world.system<SceneManager>();
    std::string error;
    ASSERT_TRUE(scenes.loadBuildList(error)) << error;
    // Reading the list changes nothing by itself.
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime(), 0.02f);
    EXPECT_EQ(physics().gravity(), (Vector3{0, -9.81f, 0}));
    physics().applySettings(scenes.physics());
    ASSERT_TRUE(scenes.loadNow(0, error)) << error;
    content::setRoot(oldRoot);
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime(), 0.01f);
    EXPECT_EQ(world.time().maxStepsPerFrame(), 4);
    EXPECT_EQ(physics().gravity(), (Vector3{0, -2, 0}));
    auto* rb = world.find("/Box")->getComponent<Rigidbody>();
    for (int i = 0; i < 50; ++i) world.tick(0.01f);  // half a second, one step per frame
    EXPECT_NEAR(rb->velocity().y, -1.0f, 1e-3f);
}

TEST_F(SceneFileTest, BadPhysicsFieldsAreLoadErrors) {
    std::string error;
    nlohmann::json doc = nlohmann::json::parse(R"({ "name": "Bad", "objects": [
        { "name": "A", "components": [ { "type": "Rigidbody", "constraints": ["FreezeSideways"] } ] },
        { "name": "B", "components": [ { "type": "BoxCollider", "size": [1, 2] } ] } ] })");
    EXPECT_FALSE(loadSceneJson(world, doc, "bad.json", error));
    EXPECT_NE(error.find("FreezeSideways"), std::string::npos) << error;
    EXPECT_NE(error.find("size"), std::string::npos) << error;
}

// Runs the game binary as a separate process, so it needs neither the fixture nor its world and
// sees just the exit code and the trace file.
TEST(PhysicsRunnerTest, HeadlessRunWatchesTheFallingBox) {
    const std::string bin = SD_GAME_BIN;
    const std::string trace = std::string(::testing::TempDir()) + "physics_drop_trace.jsonl";
    const std::string cmd = bin + " --headless --scene " + scenePath("drop_box.json") +
                            " --frames 180 --watch /Box.position --watch /Box/Rigidbody.velocity --trace " +
                            trace + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(trace);
    std::string line, last, first;
    int lines = 0;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (first.empty()) first = line;
        last = line;
        ++lines;
    }
    // Checked before parsing: one line per frame also guarantees that the first and last line are
    // not empty.
    ASSERT_EQ(lines, 180);
    auto j0 = nlohmann::json::parse(first), j1 = nlohmann::json::parse(last);
    // Index 1 is y. After the first frame the box must still be near its drop height, and by the
    // last one it rests at 0.8, the same height as in the scene test above.
    EXPECT_GT(j0["values"]["/Box.position"][1].get<float>(), 2.5f);
    EXPECT_NEAR(j1["values"]["/Box.position"][1].get<float>(), 0.8f, 0.03f);
    EXPECT_NEAR(j1["values"]["/Box/Rigidbody.velocity"][1].get<float>(), 0.0f, 0.05f);
}

}  // namespace
}  // namespace physics_test
