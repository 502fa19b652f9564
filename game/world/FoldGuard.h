// Keeps a dented mesh from folding: after a dent, every triangle around the moved vertices
// must still face within a bound of the way it faced at rest and keep a share of its rest
// area. A triangle
// that was turned over or squashed flat pulls its moved corners back towards where they were
// before the dent (half way, then all the way), together with the vertices that share their
// rest position (the split corners of flat-shaded faces), so no seam opens. The mesh before
// the dent is taken to be sound; pulling every moved vertex back restores it, so the guard
// always ends on a mesh with no folded face.
#pragma once

#include "platform/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace game {

class MeshCache;

class FoldGuard {
  public:
    // Share of its rest area, measured along its rest normal, a triangle keeps.
    static constexpr float kMinAreaShare = 0.05f;
    // Cosine of the largest angle a triangle turns from its rest facing (70 degrees): a face
    // turned further would shade against its smooth-shaded neighbours.
    static constexpr float kMinFacing = 0.34f;

    explicit FoldGuard(const MeshCache& cache);

    // 'moved' lists the vertices the dent changed, 'before' their positions before it (same
    // order); 'vertices' is the working array, corrected in place.
    void Settle(std::vector<engine::Vector3>& vertices, const std::vector<int>& moved,
                const std::vector<engine::Vector3>& before);

    // Whether triangle t of 'vertices' faces within the bound of its rest facing and keeps
    // its area share.
    bool Sound(const std::vector<engine::Vector3>& vertices, int t) const;

  private:
    const MeshCache* cache;
    std::vector<int> groupOf;                   // per vertex: its rest position's group
    std::vector<int> groupStart, groupMembers;  // members of group g: [groupStart[g], groupStart[g + 1])
    std::vector<engine::Vector3> restCross;     // per triangle: the rest edge cross product
    // Scratch, sized once.
    std::vector<int> slotOf;  // vertex -> index into 'moved' while settling, -1 otherwise
    std::vector<uint32_t> triMark, pullMark;
    uint32_t stamp = 0;
    std::vector<int> pull;
};

}  // namespace game
