// NavMesh's queries, the same in both builds, over its backend's primitives
// (internal/NavMeshImpl.h). The bake is the backend's.
#include "platform/nav/NavMesh.h"

#include "platform/nav/internal/NavBakeConfig.h"
#include "platform/nav/internal/NavMeshImpl.h"

#include <algorithm>

namespace engine {

using navbake::kMaxPathPolys;

NavPolyRef NavMesh::Impl::nearestAnywhere(const Vector3& p, Vector3& onMesh) const {
    if (NavPolyRef r = nearest(p, snapExtents(), onMesh)) return r;
    if (NavPolyRef r = nearest(p, {10, 10, 10}, onMesh)) return r;
    // Wide enough to cover the whole mesh from anywhere near it.
    const Vector3 far = Vector3::max(bounds.max() - p, p - bounds.min()) + Vector3::one();
    return nearest(p, far, onMesh);
}

// Half extents of the snapping box, scaled with the agent but with a minimum. The default radius
// 0.5 and height 2 give 2 across and 4 up and down.
Vector3 NavMesh::Impl::snapExtents() const {
    const float across = std::max(2.0f, settings.agentRadius * 4.0f);
    return {across, std::max(4.0f, settings.agentHeight * 2.0f), across};
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
// Defined here because Impl is only declared in the public header, and unique_ptr needs the
// complete type to delete it.
NavMesh::~NavMesh() = default;

const NavMeshBuildSettings& NavMesh::settings() const {
    return impl_->settings;
}
const NavMeshBuildStats& NavMesh::stats() const {
    return impl_->stats;
}
Bounds NavMesh::bounds() const {
    return impl_->bounds;
}
int NavMesh::polygonCount() const {
    return impl_->stats.polygons;
}

bool NavMesh::samplePosition(const Vector3& point, float maxDistance, NavMeshHit& hit) const {
    hit = NavMeshHit{};
    // Rejects negative distances and NaN. A distance of 0 is allowed and searches a box of 0.001,
    // so that the box has some volume.
    if (!(maxDistance >= 0.0f)) return false;
    const float r = std::max(maxDistance, 1e-3f);
    Vector3 on;
    if (!impl_->nearest(point, {r, r, r}, on)) return false;
    const float d = Vector3::distance(point, on);
    // The search box is wider than the sphere of maxDistance in its corners.
    if (d > maxDistance + 1e-4f) return false;
    hit.position = on;
    hit.distance = d;
    hit.hit = true;
    return true;
}

bool NavMesh::calculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) const {
    path.corners.clear();
    path.status = NavMeshPathStatus::Invalid;
    const Impl& m = *impl_;
    Vector3 start, end;
    const NavPolyRef startRef = m.nearest(from, m.snapExtents(), start);
    const NavPolyRef endRef = m.nearest(to, m.snapExtents(), end);
    if (!startRef || !endRef) return false;

    NavPolyRef polys[kMaxPathPolys];
    bool partialResult = false;
    const int npolys = m.findPath(startRef, endRef, start, end, polys, kMaxPathPolys, partialResult);
    if (npolys == 0) return false;
    const bool partial = partialResult || polys[npolys - 1] != endRef;
    // A partial path ends at the point of its last polygon nearest the goal.
    Vector3 goal = end;
    if (polys[npolys - 1] != endRef) {
        Vector3 c;
        if (m.closestPointOnPoly(polys[npolys - 1], end, c)) goal = c;
    }

    Vector3 straight[kMaxPathPolys];
    const int nstraight = m.findStraightPath(start, goal, polys, npolys, straight, kMaxPathPolys);
    if (nstraight == 0) return false;
    path.corners.assign(straight, straight + nstraight);
    path.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    return true;
}

bool NavMesh::raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit) const {
    hit = NavMeshHit{};
    const Impl& m = *impl_;
    Vector3 start;
    const NavPolyRef startRef = m.nearest(from, m.snapExtents(), start);
    if (!startRef) return false;
    Vector3 end = to;
    end.y = start.y;
    float t = 0;
    Vector3 normal;
    NavPolyRef last = 0;
    if (!m.walk(startRef, start, end, t, normal, last)) return false;
    const bool blocked = t <= 1.0f;
    const float f = blocked ? t : 1.0f;
    Vector3 p = start + (end - start) * f;
    if (last) {
        float h = p.y;
        if (m.polyHeight(last, p, h)) p.y = h;
    }
    hit.position = p;
    hit.normal = blocked ? normal : Vector3::zero();
    hit.distance = Vector3::distance(start, p);
    hit.hit = blocked;
    return true;
}

}  // namespace engine
