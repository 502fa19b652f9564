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

namespace {

int triangleCount(const std::vector<int>& t) {
    return static_cast<int>(t.size() / 3);
}

// The area a triangle list covers, summed per triangle, and its summed area vector (the
// mesh's facing): merging a grid keeps both.
std::pair<float, Vector3> coverage(const Mesh& m, const std::vector<int>& t) {
    const auto& v = m.vertices();
    float area = 0.0f;
    Vector3 facing;
    for (size_t k = 0; k + 2 < t.size(); k += 3) {
        const Vector3 c = Vector3::cross(v[static_cast<size_t>(t[k + 1])] - v[static_cast<size_t>(t[k])],
                                         v[static_cast<size_t>(t[k + 2])] - v[static_cast<size_t>(t[k])]);
        area += c.magnitude() * 0.5f;
        facing += c * 0.5f;
    }
    return {area, facing};
}

}  // namespace

// An intact subdivided box is six grids of two triangles each, covering the same faces turned
// the same way; a compound keeps its parts' grids; a mirrored winding is followed.
TEST(MeshLod, UnbentGridsBecomeTwoTrianglesEach) {
    auto box = meshes::box({2, 1, 4}, 4, 2, 8);
    const std::vector<int> merged = meshlod::mergedGridTriangles(*box);
    EXPECT_EQ(triangleCount(merged), 12);
    const auto full = coverage(*box, box->triangles()), part = coverage(*box, merged);
    EXPECT_NEAR(part.first, full.first, 1e-3f);
    EXPECT_NEAR((part.second - full.second).magnitude(), 0.0f, 1e-3f);
    // Each merged face points out of the box, as its cells do.
    const auto& v = box->vertices();
    for (size_t k = 0; k < merged.size(); k += 3) {
        const Vector3 a = v[static_cast<size_t>(merged[k])], b = v[static_cast<size_t>(merged[k + 1])],
                      c = v[static_cast<size_t>(merged[k + 2])];
        EXPECT_GT(Vector3::dot(Vector3::cross(b - a, c - a), (a + b + c) / 3.0f), 0.0f) << k;
    }

    auto compound = meshes::compound({{box, {0, 1, 0}},
                                      {meshes::cylinder(0.5f, 0.3f, 24), {0, 0, 3}},
                                      {meshes::box({1, 1, 1}, 3, 3, 3), {2, 0, 0}}});
    const std::vector<int> cm = meshlod::mergedGridTriangles(*compound);
    const int cylinder = triangleCount(meshes::cylinder(0.5f, 0.3f, 24)->triangles());
    EXPECT_EQ(triangleCount(cm), 12 + cylinder + 12);
    const auto cf = coverage(*compound, compound->triangles()), cp = coverage(*compound, cm);
    EXPECT_NEAR(cp.first, cf.first, 1e-3f);
}

// What keeps a grid as it is: a dented vertex, a bent normal, a UV off its step; the other
// grids still merge. A mesh whose triangles were replaced, or whose grid list is wrong, has
// nothing to merge (and nothing outside the mesh is read).
TEST(MeshLod, BentOrStaleGridsStayAsTheyAre) {
    struct Case {
        const char* name;
        void (*edit)(Mesh&);
        int merged;  // triangles after merging; 0: nothing merges
    };
    // Vertex 5 lies inside the first face (front, 4 x 2 cells: 5 x 3 vertices).
    const int faceTriangles = 2 * 4 * 2;
    const Case cases[] = {
        {"dent", [](Mesh& m) { m.editVertices()[6].z += 0.05f; }, 10 + faceTriangles},
        {"normal",
         [](Mesh& m) {
             m.editNormals()[6] = Vector3{0.1f, 0.0f, 1.0f}.normalized();
         },
         10 + faceTriangles},
        {"uv",
         [](Mesh& m) {
             auto uv = m.uvs();
             uv[6].x += 0.05f;
             m.setUVs(uv);
         },
         10 + faceTriangles},
        {"in-plane shift", [](Mesh& m) { m.editVertices()[6].x += 0.05f; }, 10 + faceTriangles},
        {"new triangles", [](Mesh& m) { m.setTriangles(m.triangles()); }, 0},
        {"grid past the vertices",
         [](Mesh& m) {
             m.setGrids({{m.vertexCount() - 2, 4, 2, 0}});
         },
         0},
        {"grid past the triangles",
         [](Mesh& m) {
             m.setGrids({{0, 4, 2, triangleCount(m.triangles()) - 1}});
         },
         0},
        {"triangles of other vertices",
         [](Mesh& m) {
             m.setGrids({{15, 4, 2, 0}});
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = meshes::box({2, 1, 4}, 4, 2, 8);
        ASSERT_EQ(box->grids().front().columns, 4);
        ASSERT_EQ(box->grids().front().rows, 2);
        c.edit(*box);
        const std::vector<int> merged = meshlod::mergedGridTriangles(*box);
        EXPECT_EQ(triangleCount(merged), c.merged);
        for (int i : merged) {
            ASSERT_GE(i, 0);
            ASSERT_LT(i, box->vertexCount());
        }
    }
    // A copy keeps the grids, so a prop's own mesh merges like its source.
    EXPECT_EQ(triangleCount(meshlod::mergedGridTriangles(*meshes::box({1, 1, 1}, 3, 3, 3)->clone())), 12);
}
