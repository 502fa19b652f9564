#include "game/world/MeshCache.h"

#include "platform/math/IntCast.h"
#include "platform/mesh/Mesh.h"

#include <algorithm>
#include <cmath>

namespace game {

std::vector<std::unique_ptr<MeshCache>> MeshCache::Cache;

MeshCache* MeshCache::GetMeshCache(const std::shared_ptr<engine::Mesh>& mesh) {
    if (!mesh) return nullptr;
    // The match is by pointer, not by content, so two meshes with equal data get separate entries.
    for (const auto& entry : Cache)
        if (entry->SourceMesh == mesh) return entry.get();
    Cache.push_back(std::make_unique<MeshCache>(mesh));
    return Cache.back().get();
}

MeshCache::MeshCache(std::shared_ptr<engine::Mesh> mesh) : SourceMesh(std::move(mesh)) {
    Vertices = SourceMesh->vertices();
    Triangles = SourceMesh->triangles();
    Normals = SourceMesh->normals();
    const int n = static_cast<int>(Vertices.size());
    VertexVerticesIndex.Build(Triangles, n);

    // Vertex to triangles, counted then filled: two linear passes.
    VertexTriangleStart.assign(static_cast<size_t>(n) + 1, 0);
    auto valid = [&](size_t t) {
        for (size_t k = 0; k < 3; ++k)
            if (Triangles[t + k] < 0 || Triangles[t + k] >= n) return false;
        return true;
    };
    for (size_t t = 0; t + 2 < Triangles.size(); t += 3)
        if (valid(t))
            for (size_t k = 0; k < 3; ++k) ++VertexTriangleStart[static_cast<size_t>(Triangles[t + k]) + 1];
    for (size_t v = 0; v < static_cast<size_t>(n); ++v) VertexTriangleStart[v + 1] += VertexTriangleStart[v];
    VertexTriangles.resize(static_cast<size_t>(VertexTriangleStart.back()));
    std::vector<int> fill(VertexTriangleStart.begin(), VertexTriangleStart.end() - 1);
    for (size_t t = 0; t + 2 < Triangles.size(); t += 3)
        if (valid(t))
            for (size_t k = 0; k < 3; ++k)
                VertexTriangles[static_cast<size_t>(fill[static_cast<size_t>(Triangles[t + k])]++)] =
                    static_cast<int>(t / 3);

    // The box of the vertices themselves: the mesh's stored bounds may not have been
    // recomputed since its vertices were last set.
    if (!Vertices.empty()) {
        engine::Vector3 mn = Vertices[0], mx = Vertices[0];
        for (const auto& v : Vertices) {
            mn = engine::Vector3::min(mn, v);
            mx = engine::Vector3::max(mx, v);
        }
        MeshBounds.setMinMax(mn, mx);
    }
    BuildGrid();
    const engine::Vector3 size = MeshBounds.size();
    MeshSize = {std::max(size.x, 0.1f), std::max(size.y, 0.1f), std::max(size.z, 0.1f)};
    const float largest = std::max({MeshSize.x, MeshSize.y, MeshSize.z});
    SizeFactor = {largest / MeshSize.x, largest / MeshSize.y, largest / MeshSize.z};
}

void MeshCache::BuildGrid() {
    const size_t n = Vertices.size();
    const engine::Vector3 size = MeshBounds.size();
    GridOrigin = MeshBounds.min();
    // About eight vertices to a cell over the box's volume, with flat axes taken as thin.
    const float target = std::max(1.0f, static_cast<float>(n) / 8.0f);
    const float ex = std::max(size.x, 1e-3f), ey = std::max(size.y, 1e-3f), ez = std::max(size.z, 1e-3f);
    GridCell = std::cbrt(ex * ey * ez / target);
    if (!(GridCell > 0.0f) || !std::isfinite(GridCell)) GridCell = 1.0f;
    const float e[3] = {size.x, size.y, size.z};
    size_t cells = 1;
    // At most a few cells per vertex, however flat the mesh, and at most 1024 cells an axis
    // spanning the whole box, so that every vertex lies in the grid (a mesh 1e13 long with the
    // cells of a small one would have vertices billions of cells out).
    for (;;) {
        cells = 1;
        bool spans = true;
        for (int a = 0; a < 3; ++a) {
            const float d = std::floor(e[a] / GridCell) + 1.0f;
            if (!(d <= 1024.0f)) spans = false;
            GridDims[a] = std::clamp(engine::mathf::clampCast<int>(d), 1, 1024);  // NaN (inf / inf) gives 1
            cells *= static_cast<size_t>(GridDims[a]);
        }
        if ((spans && cells <= 4 * n + 64) || !std::isfinite(GridCell)) break;  // an infinite box: one cell
        GridCell *= 1.25f;
    }
    auto cellOf = [&](const engine::Vector3& v) {
        const float p[3] = {v.x - GridOrigin.x, v.y - GridOrigin.y, v.z - GridOrigin.z};
        int c[3];
        for (int a = 0; a < 3; ++a) {
            const float f = p[a] / GridCell;
            // A vertex far past the box's size in cells (a mesh 1e13 long) clamps to the last cell.
            c[a] = std::clamp(engine::mathf::clampCast<int>(f), 0, GridDims[a] - 1);  // NaN lands in 0
        }
        return (static_cast<size_t>(c[2]) * static_cast<size_t>(GridDims[1]) + static_cast<size_t>(c[1])) *
                   static_cast<size_t>(GridDims[0]) +
               static_cast<size_t>(c[0]);
    };
    GridStart.assign(cells + 1, 0);
    for (size_t v = 0; v < n; ++v) ++GridStart[cellOf(Vertices[v]) + 1];
    for (size_t c = 0; c < cells; ++c) GridStart[c + 1] += GridStart[c];
    GridVertices.resize(n);
    std::vector<int> fill(GridStart.begin(), GridStart.end() - 1);
    for (size_t v = 0; v < n; ++v)
        GridVertices[static_cast<size_t>(fill[cellOf(Vertices[v])]++)] = static_cast<int>(v);
}

void MeshCache::RecalculateNormalsAt(const std::vector<engine::Vector3>& vertices,
                                     const std::vector<int>& which,
                                     std::vector<engine::Vector3>& normals) const {
    const int* tris = Triangles.data();
    for (int v : which) {
        engine::Vector3 sum = engine::Vector3::zero();
        // The listed indexes are used unchecked, so they must lie within the cached vertex count,
        // and both arrays must cover that count. The cross products are summed unnormalised: their
        // length is twice the triangle's area, which is what weights the sum.
        const int end = VertexTriangleStart[static_cast<size_t>(v) + 1];
        for (int k = VertexTriangleStart[static_cast<size_t>(v)]; k < end; ++k) {
            const int* t = tris + static_cast<size_t>(VertexTriangles[static_cast<size_t>(k)]) * 3;
            const engine::Vector3& a = vertices[static_cast<size_t>(t[0])];
            // The same cross product, in the same order, as the mesh's own recomputation.
            sum += engine::Vector3::cross(vertices[static_cast<size_t>(t[1])] - a,
                                          vertices[static_cast<size_t>(t[2])] - a);
        }
        normals[static_cast<size_t>(v)] = sum.normalized();
    }
}

std::vector<int> MeshCache::FindConnectedVertices(const std::vector<int>& vertices) const {
    std::vector<int> out, scratch;
    FindConnectedVertices(vertices, out, scratch);
    return out;
}

void MeshCache::FindConnectedVertices(const std::vector<int>& vertices, std::vector<int>& out,
                                      std::vector<int>& scratch) const {
    // 'scratch' must be a different list from 'vertices' and 'out', because each clear here comes
    // before the other list is read. For the single triangle 0 1 2, starting from 0, scratch
    // becomes 1 2 and out becomes 0 2 0 1.
    scratch.clear();
    for (int v : vertices) VertexVerticesIndex.ListConnectedVertices(v, scratch);
    out.clear();
    for (int v : scratch) VertexVerticesIndex.ListConnectedVertices(v, out);
}

}  // namespace game
