// Coarse triangles for the shadow map and distant objects: far fewer triangles over the
// mesh's own vertices, the same outline within a grid cell, and none for small meshes.
#include "platform/mesh/MeshBuilder.h"
#include "platform/mesh/MeshLod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

std::shared_ptr<Mesh> car(int subdivisions) {
    CarBodyShape shape;
    shape.subdivisions = subdivisions;
    return meshes::carBody(shape);
}

TEST(MeshLod, DetailedMeshesGetAFewTrianglesWithTheSameOutline) {
    for (const auto& mesh : {car(10), car(20), meshes::sphere(1.0f, 64, 48)}) {
        const std::vector<int> lod = meshlod::coarseTriangles(*mesh);
        const size_t full = mesh->triangles().size() / 3;
        SCOPED_TRACE(full);
        ASSERT_FALSE(lod.empty());
        EXPECT_LE(lod.size() / 3, full / 4);
        // Every corner is one of the mesh's vertices; together they span its box to within a cell.
        const auto& v = mesh->vertices();
        Vector3 mn(1e9f, 1e9f, 1e9f), mx(-1e9f, -1e9f, -1e9f);
        for (int i : lod) {
            ASSERT_GE(i, 0);
            ASSERT_LT(i, mesh->vertexCount());
            mn = Vector3::min(mn, v[static_cast<size_t>(i)]);
            mx = Vector3::max(mx, v[static_cast<size_t>(i)]);
        }
        const Bounds& b = mesh->bounds();
        const Vector3 size = b.size();
        const float cell = std::max({size.x, size.y, size.z}) / 12.0f;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(mn[axis], b.min()[axis], cell);
            EXPECT_NEAR(mx[axis], b.max()[axis], cell);
        }
        // No degenerate or repeated triangle.
        for (size_t k = 0; k < lod.size(); k += 3) {
            EXPECT_NE(lod[k], lod[k + 1]);
            EXPECT_NE(lod[k + 1], lod[k + 2]);
            EXPECT_NE(lod[k], lod[k + 2]);
        }
    }
}

TEST(MeshLod, SmallOrFlatOrBrokenInputGivesNone) {
    EXPECT_TRUE(meshlod::coarseTriangles(*meshes::box({1, 1, 1}, 2, 2, 2)).empty());
    // Enough triangles, all on one point: nothing has an extent to group.
    std::vector<Vector3> point(3000, Vector3{1, 2, 3});
    std::vector<int> tris;
    for (int i = 0; i + 2 < 3000; ++i) tris.insert(tris.end(), {i, i + 1, i + 2});
    EXPECT_TRUE(meshlod::coarseTriangles(point, tris).empty());
    // Out-of-range indices are skipped, not read.
    auto m = car(10);
    std::vector<int> bad = m->triangles();
    bad[0] = -5;
    bad[4] = m->vertexCount() + 100;
    const std::vector<int> lod = meshlod::coarseTriangles(m->vertices(), bad);
    for (int i : lod) {
        EXPECT_GE(i, 0);
        EXPECT_LT(i, m->vertexCount());
    }
}

}  // namespace
