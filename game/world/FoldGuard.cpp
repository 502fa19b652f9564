#include "game/world/FoldGuard.h"

#include "game/world/MeshCache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace game {

using engine::Vector3;

namespace {

// Rest positions closer than this are one corner.
constexpr float kWeld = 1e-4f;

uint64_t cellKey(const Vector3& p) {
    auto q = [](float v) {
        return static_cast<uint64_t>(static_cast<int64_t>(std::floor(v / kWeld)) & 0x1FFFFF);
    };
    return q(p.x) | (q(p.y) << 21) | (q(p.z) << 42);
}

}  // namespace

FoldGuard::FoldGuard(const MeshCache& c) : cache(&c) {
    const std::vector<Vector3>& rest = c.Vertices;
    const size_t n = rest.size();
    groupOf.assign(n, -1);
    // Vertices at one rest position (within the weld distance, rounded to a grid) form a group.
    std::unordered_map<uint64_t, int> groups;
    groups.reserve(n);
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        auto [it, fresh] = groups.try_emplace(cellKey(rest[i]), count);
        if (fresh) ++count;
        groupOf[i] = it->second;
    }
    groupStart.assign(static_cast<size_t>(count) + 1, 0);
    for (int g : groupOf) ++groupStart[static_cast<size_t>(g) + 1];
    for (size_t g = 0; g < static_cast<size_t>(count); ++g) groupStart[g + 1] += groupStart[g];
    groupMembers.resize(n);
    std::vector<int> fill(groupStart.begin(), groupStart.end() - 1);
    for (size_t i = 0; i < n; ++i)
        groupMembers[static_cast<size_t>(fill[static_cast<size_t>(groupOf[i])]++)] = static_cast<int>(i);

    const std::vector<int>& tris = c.Triangles;
    restCross.resize(tris.size() / 3);
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const int a = tris[t], b = tris[t + 1], d = tris[t + 2];
        if (a < 0 || b < 0 || d < 0 || static_cast<size_t>(a) >= n || static_cast<size_t>(b) >= n ||
            static_cast<size_t>(d) >= n)
            continue;
        restCross[t / 3] = Vector3::cross(rest[static_cast<size_t>(b)] - rest[static_cast<size_t>(a)],
                                          rest[static_cast<size_t>(d)] - rest[static_cast<size_t>(a)]);
    }
    slotOf.assign(n, -1);
    triMark.assign(restCross.size(), 0);
    pullMark.assign(n, 0);
    pull.reserve(n);  // each vertex at most once a round: no allocation while denting
}

bool FoldGuard::Sound(const std::vector<Vector3>& v, int t) const {
    const Vector3& n0 = restCross[static_cast<size_t>(t)];
    const float rest2 = n0.sqrMagnitude();
    if (!(rest2 > 1e-14f)) return true;  // no rest area: nothing to keep
    const std::vector<int>& tris = cache->Triangles;
    const size_t k = static_cast<size_t>(t) * 3;
    const Vector3& a = v[static_cast<size_t>(tris[k])];
    const Vector3 n =
        Vector3::cross(v[static_cast<size_t>(tris[k + 1])] - a, v[static_cast<size_t>(tris[k + 2])] - a);
    // The area along the rest normal, as a share of the rest area, and the turn from the rest
    // facing (NaN fails both).
    const float along = Vector3::dot(n, n0);
    return along >= kMinAreaShare * rest2 && along >= kMinFacing * std::sqrt(n.sqrMagnitude() * rest2);
}

void FoldGuard::Settle(std::vector<Vector3>& v, const std::vector<int>& moved,
                       const std::vector<Vector3>& before) {
    if (moved.empty() || v.size() != slotOf.size()) return;
    for (size_t s = 0; s < moved.size(); ++s) slotOf[static_cast<size_t>(moved[s])] = static_cast<int>(s);
    const std::vector<int>& tris = cache->Triangles;
    auto bump = [&] {
        if (++stamp == UINT32_MAX) {
            std::fill(triMark.begin(), triMark.end(), 0u);
            std::fill(pullMark.begin(), pullMark.end(), 0u);
            stamp = 1;
        }
        return stamp;
    };
    // Half way back twice, then all the way; a last round puts every moved vertex back.
    constexpr int kRounds = 12;
    for (int round = 0; round <= kRounds; ++round) {
        const uint32_t tStamp = bump();
        pull.clear();
        for (int i : moved) {
            const auto vi = static_cast<size_t>(i);
            for (int k = cache->VertexTriangleStart[vi]; k < cache->VertexTriangleStart[vi + 1]; ++k) {
                const int t = cache->VertexTriangles[static_cast<size_t>(k)];
                if (triMark[static_cast<size_t>(t)] == tStamp) continue;
                triMark[static_cast<size_t>(t)] = tStamp;
                if (Sound(v, t)) continue;
                for (size_t c = 0; c < 3; ++c) {
                    const int corner = tris[static_cast<size_t>(t) * 3 + c];
                    const int g = groupOf[static_cast<size_t>(corner)];
                    for (int m = groupStart[static_cast<size_t>(g)];
                         m < groupStart[static_cast<size_t>(g) + 1]; ++m) {
                        const int j = groupMembers[static_cast<size_t>(m)];
                        if (slotOf[static_cast<size_t>(j)] < 0 || pullMark[static_cast<size_t>(j)] == tStamp)
                            continue;
                        pullMark[static_cast<size_t>(j)] = tStamp;
                        pull.push_back(j);
                    }
                }
            }
        }
        if (pull.empty()) break;
        for (int j : pull) {
            Vector3& p = v[static_cast<size_t>(j)];
            const Vector3& b = before[static_cast<size_t>(slotOf[static_cast<size_t>(j)])];
            p = round < 2 ? (p + b) * 0.5f : b;
        }
        if (round == kRounds)
            for (size_t s = 0; s < moved.size(); ++s) v[static_cast<size_t>(moved[s])] = before[s];
    }
    for (int i : moved) slotOf[static_cast<size_t>(i)] = -1;
}

}  // namespace game
