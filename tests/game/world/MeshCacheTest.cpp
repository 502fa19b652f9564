// The vertex adjacency and the per-mesh cache of the deformable props.
#include "game/world/MeshCache.h"
#include "game/world/VertexVerticesIndex.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

using engine::Mesh;
using engine::Vector3;
using game::MeshCache;
using game::VertexVerticesIndex;

namespace {

// The reference: for every vertex, a pass over all triangles; each triangle that has the
// vertex as a corner adds its other corners in corner order; then duplicates are dropped,
// first occurrence kept.
std::vector<std::vector<int>> perVertexPass(const std::vector<int>& tris, int vertexCount) {
    std::vector<std::vector<int>> out(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        std::vector<int> raw;
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            if (tris[t] != i && tris[t + 1] != i && tris[t + 2] != i) continue;
            for (size_t k = 0; k < 3; ++k)
                if (tris[t + k] != i) raw.push_back(tris[t + k]);
        }
        for (int c : raw)
            if (std::find(out[static_cast<size_t>(i)].begin(), out[static_cast<size_t>(i)].end(), c) ==
                out[static_cast<size_t>(i)].end())
                out[static_cast<size_t>(i)].push_back(c);
    }
    return out;
}

void expectSameAsPerVertexPass(const std::vector<int>& tris, int vertexCount, const std::string& what) {
    VertexVerticesIndex index;
    index.Build(tris, vertexCount);
    const auto expected = perVertexPass(tris, vertexCount);
    ASSERT_EQ(index.Capacity(), vertexCount) << what;
    for (int i = 0; i < vertexCount; ++i)
        ASSERT_EQ(index.Vertices[static_cast<size_t>(i)].Vertices, expected[static_cast<size_t>(i)])
            << what << ": neighbour list of vertex " << i;
}

}  // namespace

TEST(VertexVerticesIndex, BuildGivesTheListsOfThePerVertexPassInTheSameOrder) {
    // A car body (shared vertices across panels), a sphere (poles with fans), a subdivided
    // box, and a hand-made mesh with a degenerate triangle, a repeated triangle, reversed
    // windings and a vertex no triangle uses.
    auto car = engine::meshes::carBody();
    expectSameAsPerVertexPass(car->triangles(), car->vertexCount(), "car body");
    auto sphere = engine::meshes::sphere(1.0f, 12, 8);
    expectSameAsPerVertexPass(sphere->triangles(), sphere->vertexCount(), "sphere");
    auto box = engine::meshes::box({2, 1, 3}, 3, 2, 4);
    expectSameAsPerVertexPass(box->triangles(), box->vertexCount(), "box");
    const std::vector<int> odd = {0, 1, 2, 2, 1, 3, 3, 3, 4, 0, 1, 2, 4, 2, 0, 5, 4, 1};
    expectSameAsPerVertexPass(odd, 7, "hand-made");

    // The order of the triangles decides the order of the lists: shuffle them.
    std::vector<int> shuffled = car->triangles();
    std::vector<std::array<int, 3>> t;
    for (size_t i = 0; i + 2 < shuffled.size(); i += 3)
        t.push_back({shuffled[i], shuffled[i + 1], shuffled[i + 2]});
    std::mt19937 rng(7);
    std::shuffle(t.begin(), t.end(), rng);
    shuffled.clear();
    for (auto& tri : t) shuffled.insert(shuffled.end(), tri.begin(), tri.end());
    expectSameAsPerVertexPass(shuffled, car->vertexCount(), "shuffled car body");
}

TEST(VertexVerticesIndex, TrianglesWithIndexesOutsideTheMeshAreSkipped) {
    VertexVerticesIndex index;
    index.Build({0, 1, 2, 1, 9, 2, -1, 0, 1}, 3);
    EXPECT_EQ(index.ListConnectedVertices(0), (std::vector<int>{1, 2}));
    EXPECT_EQ(index.ListConnectedVertices(1), (std::vector<int>{0, 2}));
    EXPECT_EQ(index.ListConnectedVertices(2), (std::vector<int>{0, 1}));
    EXPECT_TRUE(index.ListConnectedVertices(3).empty()) << "a vertex outside the index has no neighbours";
}

TEST(VertexVerticesIndex, AddConsolidateAndListByHand) {
    VertexVerticesIndex index;
    index.Capacity(4);
    for (int c : {2, 1, 2, 3, 1}) index.Add(0, c);
    index.Add(1, 0);
    index.Add(0, 7);  // outside the index: ignored
    index.Add(9, 0);
    index.ConsolidateIndex();
    EXPECT_EQ(index.ListConnectedVertices(0), (std::vector<int>{2, 1, 3}));
    std::vector<int> acc = {5};
    index.ListConnectedVertices(1, acc);
    index.ListConnectedVertices(0, acc);
    EXPECT_EQ(acc, (std::vector<int>{5, 0, 2, 1, 3})) << "the list form appends";
    index.Capacity(2);
    EXPECT_EQ(index.Capacity(), 2);
    EXPECT_TRUE(index.ListConnectedVertices(0).empty()) << "setting the capacity rebuilds with empty entries";
}

TEST(MeshCache, OneEntryPerSourceMeshKeptInTheProcessWideList) {
    auto a = engine::meshes::box({1, 1, 1});
    auto b = engine::meshes::box({1, 1, 1});  // same data, another mesh
    const size_t before = MeshCache::Cache.size();
    MeshCache* ea = MeshCache::GetMeshCache(a);
    ASSERT_NE(ea, nullptr);
    EXPECT_EQ(MeshCache::GetMeshCache(a), ea);
    MeshCache* eb = MeshCache::GetMeshCache(b);
    EXPECT_NE(eb, ea);
    EXPECT_EQ(MeshCache::Cache.size(), before + 2);
    EXPECT_EQ(MeshCache::GetMeshCache(nullptr), nullptr);
    EXPECT_EQ(MeshCache::Cache.size(), before + 2);

    EXPECT_EQ(ea->Vertices, a->vertices());
    EXPECT_EQ(ea->Triangles, a->triangles());
    EXPECT_EQ(ea->Normals, a->normals());
    EXPECT_EQ(ea->VertexVerticesIndex.Capacity(), a->vertexCount());
    // Later edits of the source do not reach the entry.
    a->editVertices()[0] = {9, 9, 9};
    EXPECT_NE(ea->Vertices[0], a->vertices()[0]);
}

TEST(MeshCache, SizeIsRaisedToATenthAndWeightsTheThinAxes) {
    // A flat 4 x 2 plate: its height counts as 0.1.
    auto plate = engine::meshes::plane({4, 2}, 2, 2);
    MeshCache* e = MeshCache::GetMeshCache(plate);
    EXPECT_FLOAT_EQ(e->MeshSize.x, 4.0f);
    EXPECT_FLOAT_EQ(e->MeshSize.y, 0.1f);
    EXPECT_FLOAT_EQ(e->MeshSize.z, 2.0f);
    EXPECT_FLOAT_EQ(e->SizeFactor.x, 1.0f);
    EXPECT_FLOAT_EQ(e->SizeFactor.y, 40.0f);
    EXPECT_FLOAT_EQ(e->SizeFactor.z, 2.0f);
    EXPECT_EQ(e->MeshBounds.min(), Vector3(-2, 0, -1));
    EXPECT_EQ(e->MeshBounds.max(), Vector3(2, 0, 1));

    // The box is that of the vertices even when the mesh's own bounds were never computed.
    auto raw = std::make_shared<Mesh>("raw");
    raw->setVertices({{1, 2, 3}, {-1, 0, 5}, {0, 1, 4}});
    raw->setTriangles({0, 1, 2});
    MeshCache* r = MeshCache::GetMeshCache(raw);
    EXPECT_EQ(r->MeshBounds.min(), Vector3(-1, 0, 3));
    EXPECT_EQ(r->MeshBounds.max(), Vector3(1, 2, 5));
}

TEST(MeshCache, FindConnectedVerticesGoesTwoTriangleStepsKeepingDuplicates) {
    // A strip of triangles: 0-1-2, 1-3-2, 2-3-4, 3-5-4.
    auto strip = std::make_shared<Mesh>("strip");
    strip->setVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {2, 0, 0}, {2, 0, 1}, {5, 5, 5}});
    strip->setTriangles({0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4});
    MeshCache* e = MeshCache::GetMeshCache(strip);
    const auto& idx = e->VertexVerticesIndex;
    ASSERT_EQ(idx.ListConnectedVertices(0), (std::vector<int>{1, 2}));

    // Step one from {0}: {1, 2}; step two: neighbours of 1, then of 2.
    std::vector<int> expected = idx.ListConnectedVertices(1);
    idx.ListConnectedVertices(2, expected);
    EXPECT_EQ(e->FindConnectedVertices({0}), expected);
    EXPECT_NE(std::find(expected.begin(), expected.end(), 0), expected.end())
        << "the start is two steps from itself";
    EXPECT_NE(std::find(expected.begin(), expected.end(), 4), expected.end());
    EXPECT_EQ(std::find(expected.begin(), expected.end(), 5), expected.end()) << "three steps away";
    EXPECT_TRUE(e->FindConnectedVertices({6}).empty()) << "an unused vertex has no neighbours";

    // The buffer form gives the same and keeps its buffers.
    std::vector<int> out = {42}, scratch;
    e->FindConnectedVertices({0, 5}, out, scratch);
    EXPECT_EQ(out, e->FindConnectedVertices({0, 5}));
}

TEST(MeshCache, NormalsRecomputedAtSomeVerticesMatchTheWholeMeshRecomputation) {
    // A dented car body, and a hand-made mesh with a degenerate and a repeated triangle.
    auto car = engine::meshes::carBody();
    auto odd = std::make_shared<Mesh>("odd");
    odd->setVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0.5f, 1}, {2, 0, 0}, {0, 1, 0}});
    odd->setTriangles({0, 1, 2, 2, 1, 3, 3, 3, 4, 0, 1, 2, 4, 1, 3, 5, 0, 2});
    for (auto& mesh : {car, odd}) {
        MeshCache* e = MeshCache::GetMeshCache(mesh);
        std::vector<Vector3> dented = e->Vertices;
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> u(-0.05f, 0.05f);
        for (auto& v : dented) v += {u(rng), u(rng), u(rng)};
        auto whole = std::make_shared<Mesh>("whole");
        whole->setVertices(dented);
        whole->setTriangles(e->Triangles);
        whole->recalculateNormals();

        std::vector<int> all;
        for (int i = 0; i < static_cast<int>(dented.size()); i += 2) all.push_back(i);  // every other vertex
        std::vector<Vector3> normals(dented.size(), Vector3{9, 9, 9});
        e->RecalculateNormalsAt(dented, all, normals);
        for (size_t i = 0; i < dented.size(); ++i) {
            if (i % 2) {
                EXPECT_EQ(normals[i], Vector3(9, 9, 9))
                    << mesh->name() << ": unlisted vertex " << i << " changed";
                continue;
            }
            EXPECT_NEAR(normals[i].x, whole->normals()[i].x, 1e-6f) << mesh->name() << " vertex " << i;
            EXPECT_NEAR(normals[i].y, whole->normals()[i].y, 1e-6f) << mesh->name() << " vertex " << i;
            EXPECT_NEAR(normals[i].z, whole->normals()[i].z, 1e-6f) << mesh->name() << " vertex " << i;
        }
    }
}

namespace {

// Every vertex of the entry listed exactly once by a query over all of space.
void expectEveryVertexOnce(const MeshCache& e, const std::string& what) {
    std::vector<int> seen(e.Vertices.size(), 0);
    const float big = std::numeric_limits<float>::max();
    ASSERT_TRUE(e.ForEachVertexNear({-big, -big, -big}, {big, big, big}, SIZE_MAX, [&](int i) {
        ++seen[static_cast<size_t>(i)];
    })) << what;
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], 1) << what << ": vertex " << i;
}

}  // namespace

// A prop stretched far past its grid's 1024 cells an axis (1e13 long: its far vertices are
// billions of cells out) still gets a grid that lists every vertex once, and a box query at
// its far end finds the vertices there.
TEST(MeshCache, GridOfAMeshStretchedPastIntCellsListsEveryVertexOnce) {
    const float lengths[] = {1.0f, 1e12f, 1e13f, 1e20f, 3e38f};
    for (float length : lengths) {
        auto m = engine::meshes::plane({1, 1}, 40, 40);
        auto v = m->vertices();
        for (auto& p : v) p.x *= length;
        m->setVertices(v);
        const MeshCache* e = MeshCache::GetMeshCache(m);
        ASSERT_NE(e, nullptr);
        const std::string what = "length " + std::to_string(length);
        expectEveryVertexOnce(*e, what);

        const float farX = e->MeshBounds.max().x;
        std::vector<int> near;
        e->ForEachVertexNear({farX, -1, -1}, {farX, 1, 1}, SIZE_MAX, [&](int i) { near.push_back(i); });
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i].x != farX) continue;
            EXPECT_NE(std::find(near.begin(), near.end(), static_cast<int>(i)), near.end())
                << what << ": vertex " << i;
        }
    }

    // Non-finite vertices beside a 1e13 long body (the box is then not finite): the grid still
    // holds every vertex once, within its cells.
    auto m = engine::meshes::plane({1, 1}, 40, 40);
    auto v = m->vertices();
    for (auto& p : v) p.x *= 1e13f;
    v.push_back({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    v.push_back({0, std::numeric_limits<float>::infinity(), 0});
    m->setVertices(v);
    const MeshCache* e = MeshCache::GetMeshCache(m);
    const size_t cells = static_cast<size_t>(e->GridDims[0]) * static_cast<size_t>(e->GridDims[1]) *
                         static_cast<size_t>(e->GridDims[2]);
    ASSERT_EQ(e->GridStart.size(), cells + 1);
    EXPECT_EQ(e->GridStart.back(), static_cast<int>(v.size()));
    std::vector<int> listed = e->GridVertices;
    std::sort(listed.begin(), listed.end());
    std::vector<int> all(v.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    EXPECT_EQ(listed, all);
}
