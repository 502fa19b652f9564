/*
 * Thins a triangle list by merging vertices that fall in the same grid cell. The bounds fix the
 * cell size, each vertex is mapped to a representative, and the triangles are rewritten through
 * that map and filtered. No vertices are created, and an empty result tells the caller to keep the
 * full list.
 */
#include "platform/mesh/MeshLod.h"

#include "platform/mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace engine::meshlod {

std::vector<int> coarseTriangles(const std::vector<Vector3>& v, const std::vector<int>& t, int cells) {
    const size_t triCount = t.size() / 3;
    // The vertex limit lets three indices of 21 bits each fit in the 64-bit key used below.
    if (triCount < static_cast<size_t>(kMinTriangles) || v.empty() || v.size() >= (1u << 21) || cells < 1)
        return {};
    Vector3 mn = v[0], mx = v[0];
    for (const Vector3& p : v) {
        mn = Vector3::min(mn, p);
        mx = Vector3::max(mx, p);
    }
    const Vector3 size = mx - mn;
    const float longest = std::max({size.x, size.y, size.z});
    // Rejects NaN as well as zero, which would break the division that follows.
    if (!(longest > 0.0f) || !std::isfinite(longest)) return {};
    // Cells are cubes sized by the longest side: 12 cells over 4 units gives inv = 3.
    const float inv = static_cast<float>(cells) / longest;
    auto cellOf = [&](const Vector3& p) {
        auto axis = [&](float x, float lo) {
            // A point on the far face of the longest side lands on index 'cells' itself, so that
            // axis can have cells + 1 groups.
            return static_cast<uint64_t>(std::clamp(static_cast<int>((x - lo) * inv), 0, cells));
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
        // Must precede the rep lookups, which do no bounds check.
        if (t[k] < 0 || t[k] >= n || t[k + 1] < 0 || t[k + 1] >= n || t[k + 2] < 0 || t[k + 2] >= n) continue;
        const int a = rep[static_cast<size_t>(t[k])], b = rep[static_cast<size_t>(t[k + 1])],
                  c = rep[static_cast<size_t>(t[k + 2])];
        // Two corners in one cell leave no area to draw.
        if (a == b || b == c || a == c) continue;
        // The same corners in the same turning order are one triangle; the opposite order
        // (the other side of a thin part) is kept.
        int r[3] = {a, b, c};
        // Puts the smallest index first without changing the turning order: (7, 2, 5) and (5, 7,
        // 2) both become (2, 5, 7), while the reverse (7, 5, 2) becomes (2, 7, 5).
        std::rotate(r, std::min_element(r, r + 3), r + 3);
        const uint64_t key = static_cast<uint64_t>(r[0]) | static_cast<uint64_t>(r[1]) << 21 |
                             static_cast<uint64_t>(r[2]) << 42;
        if (!seen.insert(key).second) continue;
        out.insert(out.end(), {a, b, c});
    }
    // For 1500 triangles, a result of 751 or more is discarded.
    if (out.size() / 3 > triCount / 2) return {};
    return out;
}

std::vector<int> coarseTriangles(const Mesh& mesh, int cells) {
    return coarseTriangles(mesh.vertices(), mesh.triangles(), cells);
}

}  // namespace engine::meshlod
