// The browser build's NavMesh backend: the bake and the query primitives run by the Recast
// module on the page (web/NavRecast.js) instead of a linked Recast. Bakes are not cached
// (the page's file system does not outlive it).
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

bool NavMesh::Impl::validPoly(NavPolyRef ref) const {
    return recastjs::validPoly(handle, ref);
}

int NavMesh::Impl::findPath(NavPolyRef startRef, NavPolyRef endRef, const Vector3& start, const Vector3& end,
                            NavPolyRef* polys, int maxPolys, bool& partial) const {
    return recastjs::findPath(handle, startRef, endRef, &start.x, &end.x, polys, maxPolys, partial);
}

bool NavMesh::Impl::closestPointOnPoly(NavPolyRef ref, const Vector3& p, Vector3& out) const {
    float c[3];
    if (!recastjs::closestPointOnPoly(handle, ref, &p.x, c)) return false;
    out = toVec(c);
    return true;
}

int NavMesh::Impl::findStraightPath(const Vector3& start, const Vector3& end, const NavPolyRef* polys,
                                    int npolys, Vector3* corners, int maxCorners) const {
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "corners are written as three packed floats");
    return recastjs::findStraightPath(handle, &start.x, &end.x, polys, npolys, &corners[0].x, maxCorners);
}

bool NavMesh::Impl::walk(NavPolyRef startRef, const Vector3& start, const Vector3& end, float& t,
                         Vector3& normal, NavPolyRef& last) const {
    // t, the normal, then the last polygon as a uint32 in the fifth slot.
    float out[5] = {};
    if (!recastjs::raycast(handle, startRef, &start.x, &end.x, out)) return false;
    t = out[0];
    normal = toVec(out + 1);
    static_assert(sizeof(last) == sizeof(out[4]));
    std::memcpy(&last, &out[4], sizeof last);
    return true;
}

bool NavMesh::Impl::polyHeight(NavPolyRef ref, const Vector3& p, float& height) const {
    return recastjs::polyHeight(handle, ref, &p.x, height);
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

}  // namespace engine
