// The native NavMesh backend: the bake with Recast (or its tile data from the bake cache)
// and the query primitives with Detour.
#include "platform/nav/NavBakeCache.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/internal/NavBakeConfig.h"
#include "platform/nav/internal/NavMeshImpl.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

using navbake::kMaxPathPolys;
using navbake::kWalkFlag;

// Keeps the last error Recast reports, for the bake's error message.
class BuildContext : public rcContext {
  public:
    BuildContext() : rcContext(true) {}
    std::string lastError;

  protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(std::max(0, len)));
    }
};

// Owns the intermediate Recast results of one bake.
struct BuildScratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~BuildScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

Vector3 toVec(const float* p) {
    return {p[0], p[1], p[2]};
}

bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

}  // namespace

std::unique_ptr<NavMesh> NavMesh::fromCache(const navcache::Key& key, const NavMeshBuildSettings& s,
                                            int gridWidth, int gridHeight) {
    navcache::Entry e;
    if (!navcache::load(key, e) || e.gridWidth != gridWidth || e.gridHeight != gridHeight || e.polygons <= 0)
        return nullptr;
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(e.data.size()), DT_ALLOC_PERM));
    if (!data) return nullptr;
    std::memcpy(data, e.data.data(), e.data.size());
    auto mesh = std::unique_ptr<NavMesh>(new NavMesh());
    Impl& m = *mesh->impl_;
    m.settings = s;
    m.nav = dtAllocNavMesh();
    if (!m.nav || dtStatusFailed(m.nav->init(data, static_cast<int>(e.data.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        return nullptr;
    }
    m.query = dtAllocNavMeshQuery();
    if (!m.query || dtStatusFailed(m.query->init(m.nav, 4096))) return nullptr;
    m.filter.setIncludeFlags(kWalkFlag);
    m.filter.setExcludeFlags(0);
    m.bounds.setMinMax(e.boundsMin, e.boundsMax);
    m.stats.gridWidth = e.gridWidth;
    m.stats.gridHeight = e.gridHeight;
    m.stats.polygons = e.polygons;
    m.stats.cached = true;
    return mesh;
}

// ---------------------------------------------------------------- primitives

NavMesh::Impl::~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(nav);
}

NavPolyRef NavMesh::Impl::nearest(const Vector3& p, const Vector3& halfExtents, Vector3& onMesh) const {
    dtPolyRef ref = 0;
    float out[3];
    if (dtStatusFailed(query->findNearestPoly(&p.x, &halfExtents.x, &filter, &ref, out)) || ref == 0)
        return 0;
    onMesh = toVec(out);
    return ref;
}

bool NavMesh::Impl::validPoly(NavPolyRef ref) const {
    return nav->isValidPolyRef(ref);
}

int NavMesh::Impl::findPath(NavPolyRef startRef, NavPolyRef endRef, const Vector3& start, const Vector3& end,
                            NavPolyRef* polys, int maxPolys, bool& partial) const {
    int npolys = 0;
    const dtStatus st =
        query->findPath(startRef, endRef, &start.x, &end.x, &filter, polys, &npolys, maxPolys);
    if (dtStatusFailed(st)) return 0;
    partial = dtStatusDetail(st, DT_PARTIAL_RESULT);
    return npolys;
}

bool NavMesh::Impl::closestPointOnPoly(NavPolyRef ref, const Vector3& p, Vector3& out) const {
    float c[3];
    if (!dtStatusSucceed(query->closestPointOnPoly(ref, &p.x, c, nullptr))) return false;
    out = toVec(c);
    return true;
}

int NavMesh::Impl::findStraightPath(const Vector3& start, const Vector3& end, const NavPolyRef* polys,
                                    int npolys, Vector3* corners, int maxCorners) const {
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "corners are written as three packed floats");
    int n = 0;
    const dtStatus st = query->findStraightPath(&start.x, &end.x, polys, npolys, &corners[0].x, nullptr,
                                                nullptr, &n, maxCorners);
    return dtStatusFailed(st) ? 0 : n;
}

bool NavMesh::Impl::walk(NavPolyRef startRef, const Vector3& start, const Vector3& end, float& t,
                         Vector3& normal, NavPolyRef& last) const {
    float n[3] = {0, 0, 0};
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    if (dtStatusFailed(
            query->raycast(startRef, &start.x, &end.x, &filter, &t, n, polys, &npolys, kMaxPathPolys)))
        return false;
    normal = toVec(n);
    last = npolys > 0 ? polys[npolys - 1] : 0;
    return true;
}

bool NavMesh::Impl::polyHeight(NavPolyRef ref, const Vector3& p, float& height) const {
    return dtStatusSucceed(query->getPolyHeight(ref, &p.x, &height));
}

// ---------------------------------------------------------------- bake

std::unique_ptr<NavMesh> NavMesh::build(const NavMeshSourceGeometry& geometry, const NavMeshBuildSettings& s,
                                        std::string* error, NavMeshBuildStats* statsOut) {
    const auto t0 = std::chrono::steady_clock::now();
    const int nv = static_cast<int>(geometry.vertices.size());
    const int nt = static_cast<int>(geometry.triangles.size() / 3);
    navbake::Config cfg;
    if (!navbake::configure(geometry, s, cfg, error)) return nullptr;
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "Vector3 is read as three packed floats");
    const float* verts = &geometry.vertices[0].x;
    const int* tris = geometry.triangles.data();

    // The same bake in an earlier run: its tile data, checked, instead of Recast's work.
    const navcache::Key cacheKey = navcache::keyOf(geometry, s);
    if (auto cached = fromCache(cacheKey, s, cfg.width, cfg.height)) {
        cached->impl_->stats.inputTriangles = nt;
        cached->impl_->stats.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (statsOut) *statsOut = cached->impl_->stats;
        return cached;
    }

    BuildContext ctx;
    BuildScratch b;
    auto libFail = [&](const char* step) {
        fail(error, std::string("navigation bake failed at ") + step +
                        (ctx.lastError.empty() ? "" : " (" + ctx.lastError + ")"));
        return nullptr;
    };

    b.solid = rcAllocHeightfield();
    if (!b.solid ||
        !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return libFail("heightfield");
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris, nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, tris, areas.data(), nt, *b.solid, cfg.walkableClimb))
        return libFail("rasterisation");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);

    b.chf = rcAllocCompactHeightfield();
    if (!b.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf))
        return libFail("compact heightfield");
    rcFreeHeightField(b.solid);
    b.solid = nullptr;
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.chf)) return libFail("erosion");
    if (!rcBuildDistanceField(&ctx, *b.chf)) return libFail("distance field");
    if (!rcBuildRegions(&ctx, *b.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return libFail("regions");

    b.cset = rcAllocContourSet();
    if (!b.cset || !rcBuildContours(&ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.cset))
        return libFail("contours");
    if (b.cset->nconts == 0) {
        fail(error,
             "nothing walkable: no surface is flat enough, wide enough for agentRadius and high enough for "
             "agentHeight");
        return nullptr;
    }
    b.pmesh = rcAllocPolyMesh();
    if (!b.pmesh || !rcBuildPolyMesh(&ctx, *b.cset, cfg.maxVertsPerPoly, *b.pmesh))
        return libFail("polygons");
    b.dmesh = rcAllocPolyMeshDetail();
    if (!b.dmesh || !rcBuildPolyMeshDetail(&ctx, *b.pmesh, *b.chf, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *b.dmesh))
        return libFail("detail mesh");
    if (b.pmesh->nverts >= 0xffff) {
        fail(error, "too many navigation vertices for one bake: increase cellSize or bake a smaller area");
        return nullptr;
    }
    if (b.pmesh->npolys == 0) {
        fail(error, "nothing walkable after simplification");
        return nullptr;
    }

    // Recast puts a surface on the top of its voxel, one cell height above a surface
    // that lies on a cell boundary (ground at y = 0). Lower the result by that cell so
    // agents stand on such surfaces instead of hovering over them.
    b.pmesh->bmin[1] -= cfg.ch;
    b.pmesh->bmax[1] -= cfg.ch;
    for (int i = 0; i < b.dmesh->nverts; ++i) b.dmesh->verts[i * 3 + 1] -= cfg.ch;

    for (int i = 0; i < b.pmesh->npolys; ++i)
        b.pmesh->flags[i] = b.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    // Detour keeps area ids below 64; every walkable polygon is one plain area.
    for (int i = 0; i < b.pmesh->npolys; ++i) b.pmesh->areas[i] = 0;

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = b.pmesh->verts;
    params.vertCount = b.pmesh->nverts;
    params.polys = b.pmesh->polys;
    params.polyAreas = b.pmesh->areas;
    params.polyFlags = b.pmesh->flags;
    params.polyCount = b.pmesh->npolys;
    params.nvp = b.pmesh->nvp;
    params.detailMeshes = b.dmesh->meshes;
    params.detailVerts = b.dmesh->verts;
    params.detailVertsCount = b.dmesh->nverts;
    params.detailTris = b.dmesh->tris;
    params.detailTriCount = b.dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.stepHeight;
    rcVcopy(params.bmin, b.pmesh->bmin);
    rcVcopy(params.bmax, b.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* navData = nullptr;
    int navDataSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) return libFail("navigation data");

    auto mesh = std::unique_ptr<NavMesh>(new NavMesh());
    Impl& m = *mesh->impl_;
    m.settings = s;
    m.nav = dtAllocNavMesh();
    if (!m.nav || dtStatusFailed(m.nav->init(navData, navDataSize, DT_TILE_FREE_DATA))) {
        // A failed init does not take the tile data over.
        dtFree(navData);
        return libFail("navigation mesh init");
    }
    m.query = dtAllocNavMeshQuery();
    if (!m.query || dtStatusFailed(m.query->init(m.nav, 4096))) return libFail("query init");
    m.filter.setIncludeFlags(kWalkFlag);
    m.filter.setExcludeFlags(0);

    // Bounds of the walkable polygons (poly mesh vertices are in cell units from bmin).
    Vector3 mn(1e30f, 1e30f, 1e30f), mx(-1e30f, -1e30f, -1e30f);
    for (int i = 0; i < b.pmesh->nverts; ++i) {
        const unsigned short* v = &b.pmesh->verts[i * 3];
        Vector3 p(b.pmesh->bmin[0] + v[0] * cfg.cs, b.pmesh->bmin[1] + v[1] * cfg.ch,
                  b.pmesh->bmin[2] + v[2] * cfg.cs);
        mn = Vector3::min(mn, p);
        mx = Vector3::max(mx, p);
    }
    m.bounds.setMinMax(mn, mx);

    m.stats.inputTriangles = nt;
    m.stats.gridWidth = cfg.width;
    m.stats.gridHeight = cfg.height;
    m.stats.polygons = b.pmesh->npolys;
    navcache::Entry entry;
    entry.data.assign(navData, navData + navDataSize);
    entry.boundsMin = mn;
    entry.boundsMax = mx;
    entry.gridWidth = cfg.width;
    entry.gridHeight = cfg.height;
    entry.polygons = b.pmesh->npolys;
    navcache::store(cacheKey, entry);
    m.stats.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (statsOut) *statsOut = m.stats;
    return mesh;
}

}  // namespace engine
