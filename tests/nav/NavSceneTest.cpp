#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/mesh/MeshCodec.h"
#include "platform/scene/SceneLoader.h"
#include "tests/nav/NavTestWorld.h"

using engine::NavMeshAgent;
using engine::Vector3;

namespace {

// A scene file: ground and a wall as render meshes, a surface baking from the
// Default layer, and an agent sent behind the wall. The "Canopy" box over the
// destination is on the Water layer, which the surface leaves out: it does not
// block the way (were it baked, the destination would lie on its unreachable top).
TEST(NavSceneTest, AgentInALoadedSceneWalksAroundTheWallToItsDestination) {
    navtest::NavWorld w;  // registers the navigation components
    static bool meshRegistered = false;
    if (!meshRegistered) engine::registerMeshComponents(engine::ComponentRegistry::instance());
    meshRegistered = true;

    std::string error;
    ASSERT_TRUE(engine::SceneLoader::loadScene(w.world, std::string(SD_TEST_DIR) + "/scenes/wall_walk.json", error))
        << error;
    engine::GameObject* walker = w.world.find("/Walker");
    ASSERT_TRUE(walker);
    auto* agent = walker->getComponent<NavMeshAgent>();
    ASSERT_TRUE(agent);
    ASSERT_TRUE(w.world.system<engine::NavSystem>().hasNavMesh());

    const Vector3 goal(0, 0, 6);
    float maxSpeed = 0;
    bool throughWall = false;
    w.run(
        10.0f, [&] { return !agent->hasPath() && agent->velocity().magnitude() < 0.05f; },
        [&] {
            const Vector3 p = walker->transform().position();
            throughWall |= std::fabs(p.x) < 6.0f && std::fabs(p.z) < 0.5f;
            maxSpeed = std::max(maxSpeed, agent->velocity().magnitude());
        });
    EXPECT_FALSE(throughWall);
    EXPECT_GT(maxSpeed, 3.5f);
    EXPECT_LE(Vector3::distance(walker->transform().position(), goal), 0.5f + 0.1f);
    EXPECT_NEAR(walker->transform().position().y, 0.0f, 0.1f);
    EXPECT_LT(agent->velocity().magnitude(), 0.05f);
}

}  // namespace
