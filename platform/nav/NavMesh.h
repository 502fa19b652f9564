// Navigation: a baked walkable-surface mesh and the queries on it.
//
// Purpose: turn triangle soups (colliders, render meshes, box obstacles) into a
// navigation mesh for agents of one size, then answer "nearest point on the
// mesh", "path between two points" and "straight walk along the surface".
// Dependencies: Recast/Detour, kept inside the module's .cpp files; this header
// and every other public header of platform/nav see engine types only (the
// browser build has no Recast and supplies its own implementation of them).
// Limitations: one tile (a "solo" mesh) per bake, so a bake covers an area of a
// few hundred metres at the default cell size; one agent size per mesh.
#pragma once

#include "platform/math/Bounds.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace navcache {
struct Key;
}

// Most cells one bake may cover across (width x depth): 2048 x 2048, a 512 m square at the
// default 0.25 m cell. A bake's time grows with its cells (a 500 m square took 6 s on a busy
// machine, a 1 km one over a minute), so a larger surface is refused up front.
inline constexpr long long kMaxBakeCells = 4LL * 1024 * 1024;

// What a bake needs to know about the agents that will walk the mesh.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;  // metres; walls are kept this far from the walkable area
    float agentHeight = 2.0f;  // metres of free space needed above a walkable surface
    float maxSlope = 45.0f;    // degrees; steeper triangles are not walkable
    float stepHeight = 0.4f;   // metres an agent can step up (kerbs, low ledges)
    // Voxel size across (metres). 0.25 m keeps a 100 x 100 m arena well under 100 ms of bake.
    float cellSize = 0.25f;
    float cellHeight = 0.1f;  // voxel size upwards (metres); step and height are rounded to it
    // Smallest walkable island kept, in square metres (smaller bits on top of props are dropped).
    float minRegionArea = 2.0f;
};

// A triangle soup in world space. Triangles are wound clockwise seen from their
// outside (the engine's front-face rule), so cross(b - a, c - a) points out of the surface.
struct NavMeshSourceGeometry {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three indices per triangle

    void clear() {
        vertices.clear();
        triangles.clear();
    }
    bool empty() const { return triangles.empty(); }
    // Appends a triangle list given in local space, transformed by 'localToWorld'.
    void addMesh(const std::vector<Vector3>& verts, const std::vector<int>& tris,
                 const Matrix4x4& localToWorld);
    // Appends a box of 'size' centred on the local origin, transformed by 'localToWorld'.
    void addBox(const Matrix4x4& localToWorld, const Vector3& size);
    // Appends a flat rectangle (top side up) of size x by z centred on 'center'.
    void addGround(const Vector3& center, float sizeX, float sizeZ);
};

// Result of a point query on the mesh.
struct NavMeshHit {
    Vector3 position;    // point on the mesh (samplePosition), or where a walk stopped (raycast)
    Vector3 normal;      // raycast: normal of the wall that stopped the walk (zero when none)
    float distance = 0;  // samplePosition: distance from the query point; raycast: distance walked
    bool hit = false;    // samplePosition: a point was found; raycast: the walk was blocked
};

enum class NavMeshPathStatus { Complete, Partial, Invalid };

// A path as corner points from the start to the end (both included).
struct NavMeshPath {
    std::vector<Vector3> corners;
    // Partial: the goal cannot be reached; the path ends at the reachable point nearest to it.
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    // Sum of the corner-to-corner distances.
    float length() const;
};

// Figures from the last bake, for logs and benchmarks.
struct NavMeshBuildStats {
    int inputTriangles = 0;
    int gridWidth = 0, gridHeight = 0;
    int polygons = 0;
    double milliseconds = 0.0;
    bool cached = false;  // loaded from the bake cache (NavBakeCache.h) instead of baked
};

// A baked navigation mesh with its query object. Not copyable; owned by NavSystem
// (or by a test). All positions are world space.
class NavMesh {
  public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Bakes from the geometry. Returns nullptr (and sets 'error' when given) when
    // nothing walkable came out or the library failed; the message names the fix.
    // A bake of the same geometry and settings in an earlier run is read from the bake
    // cache instead (NavBakeCache.h), and a new bake is stored there.
    static std::unique_ptr<NavMesh> build(const NavMeshSourceGeometry& geometry,
                                          const NavMeshBuildSettings& settings, std::string* error = nullptr,
                                          NavMeshBuildStats* stats = nullptr);

    const NavMeshBuildSettings& settings() const;
    const NavMeshBuildStats& stats() const;
    // Bounds of the walkable polygons.
    Bounds bounds() const;
    int polygonCount() const;

    // Nearest point on the mesh within maxDistance (metres, in every direction) of 'point'.
    bool samplePosition(const Vector3& point, float maxDistance, NavMeshHit& hit) const;
    // Path from 'from' to 'to' (each snapped to the mesh first, within a few metres).
    // Returns false with status Invalid when either end is off the mesh.
    bool calculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) const;
    // Walks along the surface from 'from' towards 'to'; hit.hit is true when a wall
    // (a mesh edge) stops the walk before 'to'. Returns false when 'from' is off the mesh.
    bool raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit) const;

    // The library objects, for the crowd inside the module. Opaque here.
    struct Impl;
    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }

  private:
    static std::unique_ptr<NavMesh> fromCache(const navcache::Key& key, const NavMeshBuildSettings& settings,
                                              int gridWidth, int gridHeight);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
