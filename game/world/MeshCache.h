// The undeformed data of one source mesh, shared by every prop that shows it: copies
// of its vertices, triangles and normals, its bounding box, a per-axis size weighting
// for the damage measure, and the vertex adjacency. Entries are made on first use and
// kept for the whole run in the process-wide list Cache (main thread only).
#pragma once

#include "game/world/VertexVerticesIndex.h"
#include "platform/math/Bounds.h"
#include "platform/math/Vector3.h"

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

    // Builds an entry from a mesh's current data (what GetMeshCache appends).
    explicit MeshCache(std::shared_ptr<engine::Mesh> mesh);
};

}  // namespace game
