// The undeformed data of one source mesh, shared by every prop that shows it: copies
// of its vertices, triangles and normals, its bounding box, a per-axis size weighting
// for the damage measure, and the vertex adjacency. Entries are made on first use and
// kept for the whole run in the process-wide list Cache (main thread only).
#pragma once

#include "game/world/VertexVerticesIndex.h"
#include "platform/math/Bounds.h"
#include "platform/math/IntCast.h"
#include "platform/math/Vector3.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {
class Mesh;
}

namespace game {

class MeshCache {
  public:
    // The source mesh this entry was built from (held, so its identity stays unique).
    std::shared_ptr<engine::Mesh> SourceMesh;
    std::vector<engine::Vector3> Vertices;
    std::vector<int> Triangles;
    std::vector<engine::Vector3> Normals;
    // Box of the undeformed vertices, in the mesh's local space.
    engine::Bounds MeshBounds;
    // Box size with every axis raised to at least 0.1.
    engine::Vector3 MeshSize;
    // Per axis: the largest MeshSize component divided by this axis's MeshSize.
    engine::Vector3 SizeFactor;
    ::game::VertexVerticesIndex VertexVerticesIndex;
    // The triangles of each vertex, ascending, a triangle listed once per corner the vertex
    // takes in it: those of vertex v are VertexTriangles[VertexTriangleStart[v] ..
    // VertexTriangleStart[v + 1]).
    std::vector<int> VertexTriangleStart;
    std::vector<int> VertexTriangles;
    // A uniform grid over the undeformed vertices (about eight to a cell): the vertices of
    // cell c are GridVertices[GridStart[c] .. GridStart[c + 1]), ascending; cells run x
    // fastest, then y, then z, from GridOrigin in steps of GridCell.
    engine::Vector3 GridOrigin;
    float GridCell = 1.0f;
    int GridDims[3] = {1, 1, 1};
    std::vector<int> GridStart;
    std::vector<int> GridVertices;

    // Every entry made so far, in creation order; never emptied. Entries do not move.
    static std::vector<std::unique_ptr<MeshCache>> Cache;

    // The entry of 'mesh', built and appended when missing; null for a null mesh.
    static MeshCache* GetMeshCache(const std::shared_ptr<engine::Mesh>& mesh);

    // The neighbours of every listed vertex, then the neighbours of each of those: the
    // vertices two triangle steps away (the listed ones included when they have
    // neighbours). Duplicates are kept.
    std::vector<int> FindConnectedVertices(const std::vector<int>& vertices) const;
    // The same into 'out', with 'scratch' for the first step; both are overwritten and
    // keep their capacity, so repeated calls do not allocate.
    void FindConnectedVertices(const std::vector<int>& vertices, std::vector<int>& out,
                               std::vector<int>& scratch) const;

    // Recomputes the normals of the listed vertices (each listed once) from 'vertices' into
    // 'normals': the area-weighted sums of their triangles' normals, summed in triangle
    // order, so each comes out as a recomputation of the whole mesh would give it.
    void RecalculateNormalsAt(const std::vector<engine::Vector3>& vertices, const std::vector<int>& which,
                              std::vector<engine::Vector3>& normals) const;

    // Calls fn(v) for every vertex whose undeformed position lies in the box [lo, hi] or
    // in a cell that box touches (a superset: callers test each vertex themselves); false,
    // calling nothing, when the box touches more than 'maxCells' cells.
    template <class Fn>
    bool ForEachVertexNear(const engine::Vector3& lo, const engine::Vector3& hi, size_t maxCells,
                           Fn&& fn) const;

    // Builds an entry from a mesh's current data (what GetMeshCache appends).
    explicit MeshCache(std::shared_ptr<engine::Mesh> mesh);

  private:
    void BuildGrid();
};

template <class Fn>
bool MeshCache::ForEachVertexNear(const engine::Vector3& lo, const engine::Vector3& hi, size_t maxCells,
                                  Fn&& fn) const {
    int from[3], to[3];
    const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    const float o[3] = {GridOrigin.x, GridOrigin.y, GridOrigin.z};
    size_t cells = 1;
    for (int a = 0; a < 3; ++a) {
        const float fl = (l[a] - o[a]) / GridCell, fh = (h[a] - o[a]) / GridCell;
        if (!(fh >= 0.0f) || !(fl < static_cast<float>(GridDims[a]))) return true;  // nothing there (or NaN)
        from[a] = std::clamp(engine::mathf::clampCast<int>(fl), 0, GridDims[a] - 1);
        to[a] = std::clamp(engine::mathf::clampCast<int>(fh), 0, GridDims[a] - 1);
        cells *= static_cast<size_t>(to[a] - from[a] + 1);
    }
    if (cells > maxCells) return false;
    for (int z = from[2]; z <= to[2]; ++z)
        for (int y = from[1]; y <= to[1]; ++y)
            for (int x = from[0]; x <= to[0]; ++x) {
                const size_t c =
                    (static_cast<size_t>(z) * static_cast<size_t>(GridDims[1]) + static_cast<size_t>(y)) *
                        static_cast<size_t>(GridDims[0]) +
                    static_cast<size_t>(x);
                for (int k = GridStart[c]; k < GridStart[c + 1]; ++k)
                    fn(GridVertices[static_cast<size_t>(k)]);
            }
    return true;
}

}  // namespace game
