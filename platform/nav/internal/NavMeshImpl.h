// Private to platform/nav: the library side of NavMesh, shared with the crowd code.
// NavMesh.cpp holds what both builds share (the public queries over the primitives below);
// a backend holds the mesh and answers the primitives: Detour natively (NavMeshNative.cpp),
// the Recast module on the page in the browser (web/NavMeshWeb.cpp, web/NavRecast.js).
#pragma once

#include "platform/nav/NavMesh.h"

#include <cstdint>

#ifndef __EMSCRIPTEN__
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#endif

namespace engine {

// A polygon of the mesh; 0 is none.
using NavPolyRef = uint32_t;

#ifndef __EMSCRIPTEN__
static_assert(sizeof(dtPolyRef) == sizeof(NavPolyRef),
              "built for 32-bit polygon references (DT_POLYREF64 must stay undefined)");
#endif

struct NavMesh::Impl {
    NavMeshBuildSettings settings;
    NavMeshBuildStats stats;
    Bounds bounds;
#ifdef __EMSCRIPTEN__
    int handle = 0;  // the mesh, its query and filter in web/NavRecast.js
#else
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
#endif

    ~Impl();

    // --- the backend's primitives ---
    // Nearest polygon within the box of 'halfExtents' around p; 0 when none.
    NavPolyRef nearest(const Vector3& p, const Vector3& halfExtents, Vector3& onMesh) const;
    bool validPoly(NavPolyRef ref) const;
    // The polygons from 'start' to 'end' into 'polys' (at most maxPolys): their count, 0 on
    // failure. 'partial' when the search stopped short of endRef.
    int findPath(NavPolyRef startRef, NavPolyRef endRef, const Vector3& start, const Vector3& end,
                 NavPolyRef* polys, int maxPolys, bool& partial) const;
    bool closestPointOnPoly(NavPolyRef ref, const Vector3& p, Vector3& out) const;
    // The corners of the path through 'polys' into 'corners' (at most maxCorners): their count,
    // 0 on failure.
    int findStraightPath(const Vector3& start, const Vector3& end, const NavPolyRef* polys, int npolys,
                         Vector3* corners, int maxCorners) const;
    // Walks along the surface from 'start' (on startRef) towards 'end'. False on failure; else
    // 't' (above 1 when nothing stops the walk), the normal of the edge that stops it and the
    // last polygon walked (0: none).
    bool walk(NavPolyRef startRef, const Vector3& start, const Vector3& end, float& t, Vector3& normal,
              NavPolyRef& last) const;
    bool polyHeight(NavPolyRef ref, const Vector3& p, float& height) const;

    // --- shared ---
    // Nearest polygon to p, searching ever wider up to the whole mesh; 0 only for an empty mesh.
    NavPolyRef nearestAnywhere(const Vector3& p, Vector3& onMesh) const;
    // Half extents used to snap agents and path ends that stand on (or just above) the mesh.
    Vector3 snapExtents() const;
};

}  // namespace engine
