/*
 * Derives a 128-bit key from a bake's inputs and keeps the finished mesh in one file per key, so
 * the same inputs lead to the same file in a later run. The key names the file and is also written
 * into its header, which load compares before it reads the mesh data. store writes header and data
 * to a temporary file and then renames it into place. No state is held between calls: the
 * environment is consulted each time, and failures come back as false, which the caller can treat
 * as a miss.
 */
#include "platform/nav/NavBakeCache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace engine::navcache {

namespace {

// Bumped whenever the bake or the file layout changes, so older entries are not read.
constexpr uint32_t kFormat = 1;
constexpr char kMagic[8] = {'S', 'D', 'N', 'A', 'V', 'C', 'C', '1'};

struct Hasher {
    uint64_t h;
    explicit Hasher(uint64_t seed) : h(seed) {}
    void add(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ULL;  // FNV-1a
    }
    template <class T>
    void value(const T& v) {
        // Hashes the raw bytes of v, so T must have no padding; the calls below pass floats and
        // fixed-width integers.
        add(&v, sizeof v);
    }
};

uint64_t checksum(const std::vector<unsigned char>& data) {
    Hasher h(0x84222325cbf29ce4ULL);
    h.add(data.data(), data.size());
    return h.h;
}

// Read and written as raw bytes. The explicit pad puts the 64-bit fields at offset 16, and pad2
// brings the size to 88 bytes, a multiple of 8, so no hidden gaps reach the file.
struct Header {
    char magic[8];
    uint32_t format;
    uint32_t pad;
    uint64_t keyA, keyB;
    uint64_t dataSize;
    uint64_t dataChecksum;
    float boundsMin[3], boundsMax[3];
    int32_t gridWidth, gridHeight, polygons, pad2;
};

std::filesystem::path fileOf(const Key& key) {
    return std::filesystem::path(directory()) / (key.hex() + ".navmesh");
}

}  // namespace

std::string Key::hex() const {
    char buf[40];
    // Zero padding keeps the halves apart: without it a = 0x1, b = 0x23 and a = 0x12, b = 0x3
    // would both give "123". The 32 digits and the terminator fit in buf.
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return buf;
}

Key keyOf(const NavMeshSourceGeometry& g, const NavMeshBuildSettings& s) {
    // Two independent hashes of the same bytes: 128 bits make a mistaken hit implausible.
    Key k;
    for (int pass = 0; pass < 2; ++pass) {
        Hasher h(pass == 0 ? 0xcbf29ce484222325ULL : 0x9e3779b97f4a7c15ULL);
        // Settings go in field by field, so a new setting that affects the bake must be added here
        // or a change to it would still hit the old entry. Constants inside NavMesh::build are not
        // hashed; changing one needs a new kFormat.
        h.value(kFormat);
        h.value(s.agentRadius);
        h.value(s.agentHeight);
        h.value(s.maxSlope);
        h.value(s.stepHeight);
        h.value(s.cellSize);
        h.value(s.cellHeight);
        h.value(s.minRegionArea);
        // Each count is hashed before its array, so bytes cannot shift from the vertices to the
        // indices and still form the same input stream.
        const uint64_t nv = g.vertices.size(), nt = g.triangles.size();
        h.value(nv);
        h.add(g.vertices.data(), g.vertices.size() * sizeof(Vector3));
        h.value(nt);
        h.add(g.triangles.data(), g.triangles.size() * sizeof(int));
        (pass == 0 ? k.a : k.b) = h.h;
    }
    return k;
}

std::string directory() {
    if (const char* d = std::getenv("SCRAPDASH_CACHE_DIR")) return d;
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x)
        return (std::filesystem::path(x) / "scrapdash" / "nav").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (std::filesystem::path(home) / ".cache" / "scrapdash" / "nav").string();
    return {};
}

bool load(const Key& key, Entry& out) {
    // With an empty directory, fileOf would give a path relative to the working directory.
    if (directory().empty()) return false;
    std::ifstream in(fileOf(key), std::ios::binary);
    if (!in) return false;
    Header h;
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return false;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.format != kFormat || h.keyA != key.a ||
        h.keyB != key.b)
        return false;
    // Detour tiles of the areas one bake may cover stay far below this.
    if (h.dataSize == 0 || h.dataSize > (256u << 20)) return false;
    out.data.resize(static_cast<size_t>(h.dataSize));
    if (!in.read(reinterpret_cast<char*>(out.data.data()), static_cast<std::streamsize>(h.dataSize)))
        return false;
    if (in.peek() != std::char_traits<char>::eof()) return false;  // trailing bytes: not our file
    if (checksum(out.data) != h.dataChecksum) return false;
    out.boundsMin = {h.boundsMin[0], h.boundsMin[1], h.boundsMin[2]};
    out.boundsMax = {h.boundsMax[0], h.boundsMax[1], h.boundsMax[2]};
    out.gridWidth = h.gridWidth;
    out.gridHeight = h.gridHeight;
    out.polygons = h.polygons;
    return true;
}

bool store(const Key& key, const Entry& e) {
    const std::string dir = directory();
    if (dir.empty() || e.data.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return false;
    Header h;
    std::memset(&h, 0, sizeof h);
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.keyA = key.a;
    h.keyB = key.b;
    h.dataSize = e.data.size();
    h.dataChecksum = checksum(e.data);
    const Vector3 mn = e.boundsMin, mx = e.boundsMax;
    const float bmin[3] = {mn.x, mn.y, mn.z}, bmax[3] = {mx.x, mx.y, mx.z};
    std::memcpy(h.boundsMin, bmin, sizeof bmin);
    std::memcpy(h.boundsMax, bmax, sizeof bmax);
    h.gridWidth = e.gridWidth;
    h.gridHeight = e.gridHeight;
    h.polygons = e.polygons;
    // Written under a name of this process, then renamed: readers never see half a file.
    const std::filesystem::path target = fileOf(key);
    std::filesystem::path tmp = target;
    // The suffix is added to the full target path, so both names share a directory and the rename
    // stays within one file system.
    tmp += ".tmp" + std::to_string(static_cast<long>(getpid()));
    {
        std::ofstream outFile(tmp, std::ios::binary | std::ios::trunc);
        if (!outFile) return false;
        outFile.write(reinterpret_cast<const char*>(&h), sizeof h);
        outFile.write(reinterpret_cast<const char*>(e.data.data()),
                      static_cast<std::streamsize>(e.data.size()));
        if (!outFile) {
            outFile.close();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace engine::navcache
