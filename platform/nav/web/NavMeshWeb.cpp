// NavMesh for the browser build: the same bake and queries as NavMesh.cpp, run by the
// Recast module on the page (web/NavRecast.js) instead of a linked Recast. Bakes are not
// cached (the page's file system does not outlive it).
#include "platform/nav/NavMesh.h"
#include "platform/nav/internal/NavBakeConfig.h"
#include "platform/nav/internal/NavMeshImpl.h"
#include "platform/nav/web/RecastCalls.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace engine {

namespace {

Vector3 toVec(const float* p) {
    return {p[0], p[1], p[2]};
}

}  // namespace

NavMesh::Impl::~Impl() {
    if (handle) recastjs::freeMesh(handle);
}

NavPolyRef NavMesh::Impl::nearest(const Vector3& p, const Vector3& halfExtents, Vector3& onMesh) const {
    float out[3];
    const NavPolyRef ref = recastjs::nearest(handle, &p.x, &halfExtents.x, out);
    if (ref) onMesh = toVec(out);
    return ref;
}

NavPolyRef NavMesh::Impl::nearestAnywhere(const Vector3& p, Vector3& onMesh) const {
    if (NavPolyRef r = nearest(p, snapExtents(), onMesh)) return r;
    if (NavPolyRef r = nearest(p, {10, 10, 10}, onMesh)) return r;
    const Vector3 far = Vector3::max(bounds.max() - p, p - bounds.min()) + Vector3::one();
    return nearest(p, far, onMesh);
}

Vector3 NavMesh::Impl::snapExtents() const {
    const float across = std::max(2.0f, settings.agentRadius * 4.0f);
    return {across, std::max(4.0f, settings.agentHeight * 2.0f), across};
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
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

std::unique_ptr<NavMesh> NavMesh::build(const NavMeshSourceGeometry& geometry, const NavMeshBuildSettings& s,
                                        std::string* error, NavMeshBuildStats* statsOut) {
    const auto t0 = std::chrono::steady_clock::now();
    navbake::Config cfg;
    if (!navbake::configure(geometry, s, cfg, error)) return nullptr;
    const float c[22] = {cfg.cs,
                         cfg.ch,
                         cfg.walkableSlopeAngle,
                         static_cast<float>(cfg.walkableHeight),
                         static_cast<float>(cfg.walkableClimb),
                         static_cast<float>(cfg.walkableRadius),
                         static_cast<float>(cfg.maxEdgeLen),
                         cfg.maxSimplificationError,
                         static_cast<float>(cfg.minRegionArea),
                         static_cast<float>(cfg.mergeRegionArea),
                         static_cast<float>(cfg.maxVertsPerPoly),
                         cfg.detailSampleDist,
                         cfg.detailSampleMaxError,
                         s.agentHeight,
                         s.agentRadius,
                         s.stepHeight,
                         cfg.bmin[0],
                         cfg.bmin[1],
                         cfg.bmin[2],
                         cfg.bmax[0],
                         cfg.bmax[1],
                         cfg.bmax[2]};
    float out[7] = {};
    const int nv = static_cast<int>(geometry.vertices.size());
    const int nt = static_cast<int>(geometry.triangles.size() / 3);
    const int handle = recastjs::bake(&geometry.vertices[0].x, nv, geometry.triangles.data(), nt, c, out);
    if (!handle) {
        if (error) *error = recastjs::lastError();
        return nullptr;
    }
    auto mesh = std::unique_ptr<NavMesh>(new NavMesh());
    Impl& m = *mesh->impl_;
    m.handle = handle;
    m.settings = s;
    m.bounds.setMinMax(toVec(out + 1), toVec(out + 4));
    m.stats.inputTriangles = nt;
    m.stats.gridWidth = cfg.width;
    m.stats.gridHeight = cfg.height;
    m.stats.polygons = static_cast<int>(out[0]);
    m.stats.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (statsOut) *statsOut = m.stats;
    return mesh;
}

bool NavMesh::samplePosition(const Vector3& point, float maxDistance, NavMeshHit& hit) const {
    hit = NavMeshHit{};
    if (!(maxDistance >= 0.0f)) return false;
    const float r = std::max(maxDistance, 1e-3f);
    Vector3 on;
    if (!impl_->nearest(point, {r, r, r}, on)) return false;
    const float d = Vector3::distance(point, on);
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
    NavPolyRef startRef = m.nearest(from, m.snapExtents(), start);
    NavPolyRef endRef = m.nearest(to, m.snapExtents(), end);
    if (!startRef || !endRef) return false;

    NavPolyRef polys[navbake::kMaxPathPolys];
    bool partialResult = false;
    const int npolys = recastjs::findPath(m.handle, startRef, endRef, &start.x, &end.x, polys,
                                          navbake::kMaxPathPolys, partialResult);
    if (npolys == 0) return false;
    const bool partial = partialResult || polys[npolys - 1] != endRef;
    Vector3 goal = end;
    if (polys[npolys - 1] != endRef) {
        float c[3];
        if (recastjs::closestPointOnPoly(m.handle, polys[npolys - 1], &end.x, c)) goal = toVec(c);
    }
    float straight[navbake::kMaxPathPolys * 3];
    const int nstraight = recastjs::findStraightPath(m.handle, &start.x, &goal.x, polys, npolys, straight,
                                                     navbake::kMaxPathPolys);
    if (nstraight == 0) return false;
    path.corners.reserve(static_cast<size_t>(nstraight));
    for (int i = 0; i < nstraight; ++i) path.corners.push_back(toVec(&straight[i * 3]));
    path.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    return true;
}

bool NavMesh::raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit) const {
    hit = NavMeshHit{};
    const Impl& m = *impl_;
    Vector3 start;
    NavPolyRef startRef = m.nearest(from, m.snapExtents(), start);
    if (!startRef) return false;
    Vector3 end = to;
    end.y = start.y;
    float out[5] = {};
    if (!recastjs::raycast(m.handle, startRef, &start.x, &end.x, out)) return false;
    const float t = out[0];
    uint32_t last = 0;
    static_assert(sizeof(last) == sizeof(out[4]));
    std::memcpy(&last, &out[4], sizeof last);
    const bool blocked = t <= 1.0f;
    const float f = blocked ? t : 1.0f;
    Vector3 p = start + (end - start) * f;
    if (last) {
        float h = p.y;
        if (recastjs::polyHeight(m.handle, last, &p.x, h)) p.y = h;
    }
    hit.position = p;
    hit.normal = blocked ? toVec(out + 1) : Vector3::zero();
    hit.distance = Vector3::distance(start, p);
    hit.hit = blocked;
    return true;
}

}  // namespace engine
