// Source geometry, paths and bake settings: shared by the native and the browser backend.
#include "platform/math/IntCast.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/internal/NavBakeConfig.h"

#include <algorithm>
#include <cmath>

namespace engine {

void NavMeshSourceGeometry::addMesh(const std::vector<Vector3>& verts, const std::vector<int>& tris,
                                    const Matrix4x4& localToWorld) {
    const int base = static_cast<int>(vertices.size());
    const int n = static_cast<int>(verts.size());
    vertices.reserve(vertices.size() + verts.size());
    for (const Vector3& v : verts) vertices.push_back(localToWorld.multiplyPoint3x4(v));
    // Indices come from data: triangles that point outside the vertex list are dropped.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        int a = tris[i], b = tris[i + 1], c = tris[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        triangles.push_back(base + a);
        triangles.push_back(base + b);
        triangles.push_back(base + c);
    }
}

void NavMeshSourceGeometry::addBox(const Matrix4x4& localToWorld, const Vector3& size) {
    const Vector3 h = size * 0.5f;
    // Corners: bit 0 -> +x, bit 1 -> +y, bit 2 -> +z.
    std::vector<Vector3> v(8);
    for (int i = 0; i < 8; ++i)
        v[static_cast<size_t>(i)] = {i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
    // Each face clockwise seen from outside.
    static const std::vector<int> kTris = {
        2, 6, 7, 2, 7, 3,  // +y
        0, 1, 5, 0, 5, 4,  // -y
        1, 3, 7, 1, 7, 5,  // +x
        0, 4, 6, 0, 6, 2,  // -x
        4, 5, 7, 4, 7, 6,  // +z
        0, 2, 3, 0, 3, 1,  // -z
    };
    addMesh(v, kTris, localToWorld);
}

void NavMeshSourceGeometry::addGround(const Vector3& center, float sizeX, float sizeZ) {
    const float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(center + Vector3(-hx, 0, -hz));
    vertices.push_back(center + Vector3(-hx, 0, hz));
    vertices.push_back(center + Vector3(hx, 0, hz));
    vertices.push_back(center + Vector3(hx, 0, -hz));
    for (int i : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + i);
}

float NavMeshPath::length() const {
    float d = 0;
    for (size_t i = 1; i < corners.size(); ++i) d += Vector3::distance(corners[i - 1], corners[i]);
    return d;
}

namespace navbake {

namespace {
bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}
}  // namespace

bool configure(const NavMeshSourceGeometry& geometry, const NavMeshBuildSettings& s, Config& cfg,
               std::string* error) {
    const int nv = static_cast<int>(geometry.vertices.size());
    const int nt = static_cast<int>(geometry.triangles.size() / 3);
    if (nt == 0) return fail(error, "no source geometry (no colliders or meshes on the surface's layers)");
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !(s.agentHeight > 0.0f) || s.agentRadius < 0.0f ||
        s.stepHeight < 0.0f)
        return fail(
            error,
            "cellSize, cellHeight and agentHeight must be positive, agentRadius and stepHeight not negative");
    for (int idx : geometry.triangles)
        if (idx < 0 || idx >= nv) return fail(error, "triangle index outside the vertex list");

    cfg = Config{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = std::clamp(s.maxSlope, 0.0f, 89.9f);
    cfg.walkableHeight = std::max(3, mathf::clampCast<int>(std::ceil(s.agentHeight / cfg.ch)));
    cfg.walkableClimb = mathf::clampCast<int>(std::floor(s.stepHeight / cfg.ch));
    cfg.walkableRadius = mathf::clampCast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = mathf::clampCast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = mathf::clampCast<int>(std::max(0.0f, s.minRegionArea) / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    // Bounds of the vertices (as Recast's rcCalcBounds), with room above the highest
    // surface for the agent's height.
    const Vector3& first = geometry.vertices[0];
    float mn[3] = {first.x, first.y, first.z}, mx[3] = {first.x, first.y, first.z};
    for (const Vector3& v : geometry.vertices) {
        const float p[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; ++k) {
            mn[k] = std::min(mn[k], p[k]);
            mx[k] = std::max(mx[k], p[k]);
        }
    }
    for (int k = 0; k < 3; ++k) {
        cfg.bmin[k] = mn[k];
        cfg.bmax[k] = mx[k];
    }
    cfg.bmax[1] += s.agentHeight;
    // Cells across, rounded as Recast's rcCalcGridSize does; an area past int's range clamps to
    // it and so meets the bake limit below.
    cfg.width = mathf::clampCast<int>((cfg.bmax[0] - cfg.bmin[0]) / cfg.cs + 0.5f);
    cfg.height = mathf::clampCast<int>((cfg.bmax[2] - cfg.bmin[2]) / cfg.cs + 0.5f);
    if (cfg.width <= 0 || cfg.height <= 0) return fail(error, "source geometry has no horizontal extent");
    if (static_cast<long long>(cfg.width) * cfg.height > kMaxBakeCells)
        return fail(error, "area of " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                               " cells is past the bake limit of " + std::to_string(kMaxBakeCells) +
                               " cells: increase cellSize or bake a smaller area");
    return true;
}

}  // namespace navbake

}  // namespace engine
