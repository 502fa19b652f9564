#include "platform/mesh/MeshLod.h"

#include "platform/math/IntCast.h"
#include "platform/mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace engine::meshlod {

std::vector<int> coarseTriangles(const std::vector<Vector3>& v, const std::vector<int>& t, int cells) {
    const size_t triCount = t.size() / 3;
    if (triCount < static_cast<size_t>(kMinTriangles) || v.empty() || v.size() >= (1u << 21) || cells < 1)
        return {};
    Vector3 mn = v[0], mx = v[0];
    for (const Vector3& p : v) {
        mn = Vector3::min(mn, p);
        mx = Vector3::max(mx, p);
    }
    const Vector3 size = mx - mn;
    const float longest = std::max({size.x, size.y, size.z});
    if (!(longest > 0.0f) || !std::isfinite(longest)) return {};
    const float inv = static_cast<float>(cells) / longest;
    auto cellOf = [&](const Vector3& p) {
        auto axis = [&](float x, float lo) {
            return static_cast<uint64_t>(std::clamp(mathf::clampCast<int>((x - lo) * inv), 0, cells));
        };
        return axis(p.x, mn.x) | axis(p.y, mn.y) << 21 | axis(p.z, mn.z) << 42;
    };
    // The first vertex met in each cell stands for the cell.
    std::unordered_map<uint64_t, int> representative;
    std::vector<int> rep(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        rep[i] = representative.try_emplace(cellOf(v[i]), static_cast<int>(i)).first->second;

    std::vector<int> out;
    std::unordered_set<uint64_t> seen;
    const int n = static_cast<int>(v.size());
    for (size_t k = 0; k + 2 < t.size(); k += 3) {
        if (t[k] < 0 || t[k] >= n || t[k + 1] < 0 || t[k + 1] >= n || t[k + 2] < 0 || t[k + 2] >= n) continue;
        const int a = rep[static_cast<size_t>(t[k])], b = rep[static_cast<size_t>(t[k + 1])],
                  c = rep[static_cast<size_t>(t[k + 2])];
        if (a == b || b == c || a == c) continue;
        // The same corners in the same turning order are one triangle; the opposite order
        // (the other side of a thin part) is kept.
        int r[3] = {a, b, c};
        std::rotate(r, std::min_element(r, r + 3), r + 3);
        const uint64_t key = static_cast<uint64_t>(r[0]) | static_cast<uint64_t>(r[1]) << 21 |
                             static_cast<uint64_t>(r[2]) << 42;
        if (!seen.insert(key).second) continue;
        out.insert(out.end(), {a, b, c});
    }
    if (out.size() / 3 > triCount / 2) return {};
    return out;
}

std::vector<int> coarseTriangles(const Mesh& mesh, int cells) {
    return coarseTriangles(mesh.vertices(), mesh.triangles(), cells);
}

namespace {

// The grid's vertices, normals and UVs are where its corners put them: a flat parallelogram
// (the fourth corner at the sum of the edges), each vertex at its even step between them,
// every normal the first one's.
bool flatGrid(const Mesh& mesh, const MeshGrid& g) {
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& uv = mesh.uvs();
    const int nu = g.columns + 1;
    auto at = [&](int i, int j) { return static_cast<size_t>(g.firstVertex + j * nu + i); };
    const size_t a = at(0, 0), b = at(g.columns, 0), c = at(0, g.rows);
    const Vector3 eu = v[b] - v[a], ev = v[c] - v[a];
    const float tol = 1e-4f * (eu.magnitude() + ev.magnitude()) + 1e-6f;
    const bool hasNormals = n.size() == v.size(), hasUvs = uv.size() == v.size();
    const Vector2 tu = hasUvs ? uv[b] - uv[a] : Vector2{}, tv = hasUvs ? uv[c] - uv[a] : Vector2{};
    const float uvTol = 1e-4f * (tu.magnitude() + tv.magnitude()) + 1e-6f;
    for (int j = 0; j <= g.rows; ++j)
        for (int i = 0; i <= g.columns; ++i) {
            const float s = static_cast<float>(i) / static_cast<float>(g.columns),
                        t = static_cast<float>(j) / static_cast<float>(g.rows);
            const size_t k = at(i, j);
            if (Vector3::distance(v[k], v[a] + eu * s + ev * t) > tol) return false;
            if (hasNormals && Vector3::distance(n[k], n[a]) > 1e-4f) return false;
            if (hasUvs && Vector2::distance(uv[k], uv[a] + tu * s + tv * t) > uvTol) return false;
        }
    return true;
}

// The grid's indices and triangles lie inside the mesh, and its triangles use only its vertices.
bool validGrid(const Mesh& mesh, const MeshGrid& g) {
    const long long cells = static_cast<long long>(g.columns) * g.rows;
    const long long verts = static_cast<long long>(g.columns + 1) * (g.rows + 1);
    if (g.columns < 1 || g.rows < 1 || g.firstVertex < 0 || g.firstTriangle < 0) return false;
    if (g.firstVertex + verts > mesh.vertexCount()) return false;
    const auto& t = mesh.triangles();
    if ((g.firstTriangle + 2 * cells) * 3 > static_cast<long long>(t.size())) return false;
    for (long long k = g.firstTriangle * 3LL; k < (g.firstTriangle + 2 * cells) * 3; ++k) {
        const int i = t[static_cast<size_t>(k)];
        if (i < g.firstVertex || i >= g.firstVertex + verts) return false;
    }
    return true;
}

}  // namespace

std::vector<int> mergedGridTriangles(const Mesh& mesh) {
    if (mesh.grids().empty()) return {};
    // Grids in triangle order, as the builder lays them out; a list in another order is sorted
    // into a copy (this runs on every upload of a mesh being dented).
    const auto byTriangle = [](const MeshGrid& x, const MeshGrid& y) {
        return x.firstTriangle < y.firstTriangle;
    };
    std::vector<MeshGrid> sorted;
    const std::vector<MeshGrid>* ordered = &mesh.grids();
    if (!std::is_sorted(ordered->begin(), ordered->end(), byTriangle)) {
        sorted = *ordered;
        std::sort(sorted.begin(), sorted.end(), byTriangle);
        ordered = &sorted;
    }
    const auto& t = mesh.triangles();
    const size_t triCount = t.size() / 3;
    std::vector<int> out;
    out.reserve(t.size());
    size_t next = 0;  // the first triangle not yet written
    bool merged = false;
    auto copy = [&](size_t from, size_t to) {
        out.insert(out.end(), t.begin() + static_cast<std::ptrdiff_t>(from * 3),
                   t.begin() + static_cast<std::ptrdiff_t>(to * 3));
    };
    for (const MeshGrid& g : *ordered) {
        if (static_cast<size_t>(g.firstTriangle) < next || !validGrid(mesh, g))
            continue;  // overlapping or stale
        const size_t first = static_cast<size_t>(g.firstTriangle);
        const size_t end = first + 2 * static_cast<size_t>(g.columns) * static_cast<size_t>(g.rows);
        if (!flatGrid(mesh, g)) continue;  // written as it is, with the triangles around it
        copy(next, first);
        // The corners, turned the way the grid's first cell is (a, d, c then a, b, d, or mirrored).
        const int nu = g.columns + 1;
        const int a = g.firstVertex, b = a + g.columns, c = a + g.rows * nu, d = c + g.columns;
        const bool adc = t[first * 3 + 1] == a + nu + 1;
        if (adc)
            out.insert(out.end(), {a, d, c, a, b, d});
        else
            out.insert(out.end(), {a, c, d, a, d, b});
        next = end;
        merged = true;
    }
    if (!merged) return {};
    copy(next, triCount);
    if (out.size() >= t.size()) return {};
    return out;
}

}  // namespace engine::meshlod
