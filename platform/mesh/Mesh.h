// A run-time mesh: vertices, triangles (indices, three per triangle), normals,
// UVs and bounds. Shared between renderers, colliders and the deformation code;
// anything that caches GPU or collision data compares version() to notice edits.
#pragma once

#include "platform/math/Bounds.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A flat grid of vertices as the mesh builder lays one out: (columns + 1) x (rows + 1)
// vertices, row by row from firstVertex, and two triangles a cell, cell by cell, from
// triangle firstTriangle (counted in triangles). The renderer draws a grid nothing has
// bent as two triangles (MeshLod.h).
struct MeshGrid {
    int firstVertex = 0;
    int columns = 0, rows = 0;
    int firstTriangle = 0;
};

class Mesh {
  public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uvs() const { return uvs_; }
    const std::vector<int>& triangles() const { return triangles_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    // Empties vertices, normals, UVs and triangles (before refilling a mesh built at run time).
    void clear();

    // Setters copy the data and bump the version. Triangles whose indices fall outside
    // the vertex array are dropped by setTriangles (with a warning).
    void setVertices(std::vector<Vector3> v);
    void setNormals(std::vector<Vector3> n);
    void setUVs(std::vector<Vector2> uv);
    void setTriangles(std::vector<int> t);  // forgets the grids (the triangles are new)
    // In-place access for code that edits many vertices; call markModified() after.
    std::vector<Vector3>& editVertices() { return vertices_; }
    std::vector<Vector3>& editNormals() { return normals_; }
    void markModified() { ++version_; }

    // The grids the vertices and triangles were built as (none for meshes from elsewhere).
    const std::vector<MeshGrid>& grids() const { return grids_; }
    void setGrids(std::vector<MeshGrid> g) { grids_ = std::move(g); }

    // Area-weighted smooth normals per vertex.
    void recalculateNormals();
    void recalculateBounds();
    const Bounds& bounds() const { return bounds_; }

    // Hint for the renderer: the mesh changes often (streamed buffer).
    void markDynamic() { dynamic_ = true; }
    bool dynamic() const { return dynamic_; }
    // Counts "upload" requests: the renderer sends data to the GPU when version() moved.
    void upload() {
        ++uploads_;
        ++version_;
    }
    int uploadCount() const { return uploads_; }
    uint64_t version() const { return version_; }

    // A deep copy (new identity, same data), e.g. a mesh filter's per-object mesh.
    std::shared_ptr<Mesh> clone() const;

  private:
    std::string name_;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<int> triangles_;
    std::vector<MeshGrid> grids_;
    Bounds bounds_;
    bool dynamic_ = false;
    int uploads_ = 0;
    uint64_t version_ = 1;
};

}  // namespace engine
