#include "platform/nav/NavMesh.h"
#include "tests/nav/NavTestWorld.h"

#include <gtest/gtest.h>

#include <chrono>

using engine::NavMesh;
using engine::NavMeshBuildSettings;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::NavMeshSourceGeometry;
using engine::Vector3;
using navtest::addBlock;

namespace {

// The wall scene and a separate 6 x 6 m island plateau 3 m up at x = 15, z = 15 with no
// way onto it.
NavMeshSourceGeometry wallAndIsland() {
    NavMeshSourceGeometry g = navtest::wallScene();
    addBlock(g, 15, 15, {6, 3, 6});
    return g;
}

std::unique_ptr<NavMesh> bakeOrFail(const NavMeshSourceGeometry& g, NavMeshBuildSettings s = {}) {
    std::string error;
    auto m = NavMesh::build(g, s, &error);
    EXPECT_TRUE(m) << error;
    return m;
}

TEST(NavMeshTest, SamplePositionFindsNearestPointWithinMaxDistance) {
    auto mesh = bakeOrFail(wallAndIsland());
    ASSERT_TRUE(mesh);
    struct Case {
        Vector3 query;
        float maxDistance;
        bool found;
        Vector3 expected;  // checked when found
    };
    const Case cases[] = {
        {{3, 0.5f, -5}, 1.0f, true, {3, 0, -5}},     // above open ground: straight down
        {{3, 0, -0.6f}, 2.0f, true, {3, 0, -1.0f}},  // against the wall: pushed out by the agent radius
        {{3, 0, 0}, 0.5f, false, {}},                // inside the wall, nothing within 0.5 m
        {{0, 0, 30}, 5.0f, false, {}},               // 10 m off the ground's edge
        {{0, 0, 30}, 15.0f, true, {0, 0, 19.5f}},    // ...found when far enough is allowed
        {{15, 3.2f, 15}, 0.5f, true, {15, 3, 15}},   // on top of the plateau
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        const bool ok = mesh->samplePosition(c.query, c.maxDistance, hit);
        SCOPED_TRACE(::testing::Message() << "query " << c.query.x << "," << c.query.y << "," << c.query.z);
        ASSERT_EQ(ok, c.found);
        EXPECT_EQ(hit.hit, c.found);
        if (!c.found) continue;
        EXPECT_NEAR(hit.position.x, c.expected.x, 0.3f);
        EXPECT_NEAR(hit.position.y, c.expected.y, 0.15f);
        EXPECT_NEAR(hit.position.z, c.expected.z, 0.3f);
        EXPECT_LE(hit.distance, c.maxDistance);
        EXPECT_NEAR(hit.distance, Vector3::distance(c.query, hit.position), 1e-3f);
    }
}

TEST(NavMeshTest, PathGoesAroundTheWallAndReportsUnreachableGoalsAsPartial) {
    auto mesh = bakeOrFail(wallAndIsland());
    ASSERT_TRUE(mesh);

    NavMeshPath path;
    ASSERT_TRUE(mesh->calculatePath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);  // start, at least one corner at a wall end, goal
    EXPECT_NEAR(path.corners.front().z, -5, 0.05f);
    EXPECT_NEAR(path.corners.back().z, 5, 0.05f);
    // Around a 20 m wall: each leg runs from the middle to a wall end, about 11 m.
    EXPECT_GT(path.length(), 20.0f);
    for (size_t i = 1; i + 1 < path.corners.size(); ++i)
        EXPECT_GE(std::fabs(path.corners[i].x), 10.0f) << "corner " << i << " cuts the wall";

    // Open ground: one straight segment.
    ASSERT_TRUE(mesh->calculatePath({-15, 0, -15}, {-15, 0, 15}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    EXPECT_EQ(path.corners.size(), 2u);
    EXPECT_NEAR(path.length(), 30.0f, 0.05f);

    // The plateau is walkable but cannot be reached: the path ends near it, on the ground.
    ASSERT_TRUE(mesh->calculatePath({0, 0, -5}, {15, 3, 15}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
    EXPECT_NEAR(path.corners.back().y, 0.0f, 0.15f);
    EXPECT_LT(Vector3::distance(path.corners.back(), {15, 0, 15}), 5.0f);

    // Start off the mesh: no path.
    EXPECT_FALSE(mesh->calculatePath({0, 0, -60}, {0, 0, 5}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);
    EXPECT_TRUE(path.corners.empty());
}

TEST(NavMeshTest, RaycastStopsAtTheWallEdgeOfTheMesh) {
    auto mesh = bakeOrFail(wallAndIsland());
    ASSERT_TRUE(mesh);
    NavMeshHit hit;
    ASSERT_TRUE(mesh->raycast({0, 0, -5}, {0, 0, 5}, hit));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.z, -1.0f, 0.3f);  // wall face at -0.5, less the agent radius
    EXPECT_NEAR(hit.distance, 4.0f, 0.3f);
    EXPECT_LT(hit.normal.z, -0.9f);  // facing back towards the start

    ASSERT_TRUE(mesh->raycast({-15, 0, -5}, {-15, 0, 5}, hit));
    EXPECT_FALSE(hit.hit);
    EXPECT_NEAR(hit.position.z, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
}

TEST(NavMeshTest, SettingsShapeTheWalkableArea) {
    // A 20 degree ramp and a 60 degree one up to 1 m high decks.
    NavMeshSourceGeometry g;
    g.addGround({0, 0, 0}, 40, 40);
    auto ramp = [&](float x, float degrees) {
        const float len = 1.0f / std::tan(degrees * engine::mathf::kDeg2Rad);
        // Ramp rising towards +z from z = 0, then a deck at y = 1.
        g.addMesh({{x - 2, 0, 0}, {x - 2, 1, len}, {x + 2, 1, len}, {x + 2, 0, 0}}, {0, 1, 2, 0, 2, 3},
                  engine::Matrix4x4::identity());
        addBlock(g, x, len + 3, {4, 1, 6});
    };
    ramp(-8, 20);
    ramp(8, 60);
    auto mesh = bakeOrFail(g);
    ASSERT_TRUE(mesh);
    NavMeshPath path;
    ASSERT_TRUE(mesh->calculatePath({-8, 0, -5}, {-8, 1, 5}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete) << "20 degree ramp is walkable";
    ASSERT_TRUE(mesh->calculatePath({8, 0, -5}, {8, 1, 4}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Partial) << "60 degree ramp is too steep";

    // With a 70 degree limit and a 1.1 m step the steep ramp (and the deck edge) can be used.
    NavMeshBuildSettings steep;
    steep.maxSlope = 70;
    steep.stepHeight = 1.1f;
    auto mesh2 = bakeOrFail(g, steep);
    ASSERT_TRUE(mesh2);
    ASSERT_TRUE(mesh2->calculatePath({8, 0, -5}, {8, 1, 4}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);

    // A bigger agent radius keeps further from the wall.
    NavMeshSourceGeometry w;
    w.addGround({0, 0, 0}, 20, 20);
    addBlock(w, 0, 0, {2, 2, 2});
    for (float r : {0.3f, 1.0f}) {
        NavMeshBuildSettings s;
        s.agentRadius = r;
        auto m = bakeOrFail(w, s);
        ASSERT_TRUE(m);
        NavMeshHit hit;
        ASSERT_TRUE(m->samplePosition({0, 0, -1.0f}, 3.0f, hit));
        EXPECT_NEAR(hit.position.z, -1.0f - r, 0.3f) << "radius " << r;
    }
}

TEST(NavMeshTest, BakeFailuresSayWhy) {
    std::string error;
    EXPECT_FALSE(NavMesh::build({}, {}, &error));
    EXPECT_NE(error.find("no source geometry"), std::string::npos) << error;

    // Only a 72 degree slope: nothing flat enough to walk on.
    NavMeshSourceGeometry wall;
    wall.addMesh({{0, 0, 0}, {0, 3, 1}, {5, 3, 1}, {5, 0, 0}}, {0, 1, 2, 0, 2, 3},
                 engine::Matrix4x4::identity());
    error.clear();
    EXPECT_FALSE(NavMesh::build(wall, {}, &error));
    EXPECT_NE(error.find("nothing walkable"), std::string::npos) << error;

    // A 0.6 m wide ledge is narrower than a 0.5 m radius agent needs.
    NavMeshSourceGeometry ledge;
    ledge.addGround({0, 0, 0}, 10, 0.6f);
    error.clear();
    EXPECT_FALSE(NavMesh::build(ledge, {}, &error));
    EXPECT_FALSE(error.empty());

    NavMeshBuildSettings bad;
    bad.cellSize = 0;
    error.clear();
    NavMeshSourceGeometry ground;
    ground.addGround({0, 0, 0}, 10, 10);
    EXPECT_FALSE(NavMesh::build(ground, bad, &error));
    EXPECT_NE(error.find("cellSize"), std::string::npos) << error;

    // A surface past the bake's cell limit is refused before any work, naming the limit.
    // Areas past int's range of cells (1e13 m, float's largest) meet the same limit.
    const struct {
        float size, cellSize;
    } tooLarge[] = {{600, 0.25f},   {1000, 0.25f},  {100000, 10.0f},
                    {1e13f, 0.25f}, {3e38f, 0.25f}, {1e6f, 1e-30f}};
    for (const auto& c : tooLarge) {
        NavMeshSourceGeometry huge;
        huge.addGround({0, 0, 0}, c.size, c.size);
        NavMeshBuildSettings s;
        s.cellSize = c.cellSize;
        error.clear();
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_FALSE(NavMesh::build(huge, s, &error)) << c.size;
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 0.5)
            << c.size;
        EXPECT_NE(error.find("past the bake limit of 4194304 cells: increase cellSize"), std::string::npos)
            << error;
    }

    // Indices outside the vertex list are dropped when added.
    NavMeshSourceGeometry g;
    g.addMesh({{0, 0, 0}, {0, 0, 1}}, {0, 1, 7}, engine::Matrix4x4::identity());
    EXPECT_TRUE(g.triangles.empty());
}

}  // namespace
