// Private to platform/nav: the browser build's NavMesh, a handle to a mesh, its query
// and filter held by the Recast module on the page (web/NavRecast.js).
#pragma once

#include "platform/nav/NavMesh.h"

#include <cstdint>

namespace engine {

using NavPolyRef = uint32_t;

struct NavMesh::Impl {
    NavMeshBuildSettings settings;
    NavMeshBuildStats stats;
    Bounds bounds;
    int handle = 0;

    ~Impl();
    // Nearest polygon within the box of 'halfExtents' around p; 0 when none.
    NavPolyRef nearest(const Vector3& p, const Vector3& halfExtents, Vector3& onMesh) const;
    // Nearest polygon to p, searching ever wider up to the whole mesh; 0 only for an empty mesh.
    NavPolyRef nearestAnywhere(const Vector3& p, Vector3& onMesh) const;
    Vector3 snapExtents() const;
};

}  // namespace engine
