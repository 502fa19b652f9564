// Baked navigation meshes kept on disk between runs, so a scene whose geometry and
// bake settings did not change loads its mesh instead of baking it again.
//
// An entry is keyed by a hash of the source geometry, the settings and the format
// version; any change to them gives another key, and the old entry is just no longer
// read. Entries carry a checksum of their data: a damaged or foreign file is a miss,
// never a crash, and is replaced by the next bake.
//
// Directory: $SCRAPDASH_CACHE_DIR when set (set but empty: no cache), else
// $XDG_CACHE_HOME/scrapdash/nav, else ~/.cache/scrapdash/nav.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/nav/NavMesh.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::navcache {

struct Key {
    uint64_t a = 0, b = 0;
    std::string hex() const;
};

// What a bake produced: the navigation tile data and the figures NavMesh keeps.
struct Entry {
    std::vector<unsigned char> data;
    Vector3 boundsMin, boundsMax;
    int gridWidth = 0, gridHeight = 0, polygons = 0;
};

Key keyOf(const NavMeshSourceGeometry& geometry, const NavMeshBuildSettings& settings);
// The cache directory; empty when caching is off.
std::string directory();
// The entry stored under 'key'; false when there is none or it is not intact.
bool load(const Key& key, Entry& out);
// Stores the entry (written aside, then moved in place); false when it cannot be written.
bool store(const Key& key, const Entry& entry);

}  // namespace engine::navcache
