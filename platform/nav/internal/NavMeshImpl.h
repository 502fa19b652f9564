// Private to platform/nav: the Detour objects behind NavMesh, shared with the crowd code.
// The browser build's mesh lives in the Recast module on the page (NavMeshImplWeb.h).
#pragma once

#include "platform/nav/NavMesh.h"

#ifdef __EMSCRIPTEN__
#include "platform/nav/internal/NavMeshImplWeb.h"
#else

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

namespace engine {

static_assert(sizeof(dtPolyRef) == 4,
              "built for 32-bit polygon references (DT_POLYREF64 must stay undefined)");

struct NavMesh::Impl {
    NavMeshBuildSettings settings;
    NavMeshBuildStats stats;
    Bounds bounds;
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;

    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(nav);
    }
    // Nearest polygon within the box of 'halfExtents' around p; 0 when none.
    dtPolyRef nearest(const Vector3& p, const Vector3& halfExtents, Vector3& onMesh) const;
    // Nearest polygon to p, searching ever wider up to the whole mesh; 0 only for an empty mesh.
    dtPolyRef nearestAnywhere(const Vector3& p, Vector3& onMesh) const;
    // Half extents used to snap agents and path ends that stand on (or just above) the mesh.
    Vector3 snapExtents() const;
};

}  // namespace engine

#endif
