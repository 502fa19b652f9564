// The bake cache: a second bake of the same geometry and settings is read back and
// answers queries as the baked mesh does; changed geometry or settings bake anew;
// a damaged entry is a miss that the next bake replaces.
#include "platform/nav/NavBakeCache.h"
#include "platform/nav/NavMesh.h"
#include "tests/nav/NavTestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using engine::NavMesh;
using engine::NavMeshBuildSettings;
using engine::NavMeshBuildStats;
using engine::NavMeshPath;
using engine::NavMeshSourceGeometry;
using engine::Vector3;
namespace navcache = engine::navcache;

namespace {

// Gives each test an empty cache directory of its own by pointing the environment variable at it,
// and puts the old setting back afterwards. Tests call bake and learn from the stats whether the
// mesh was built or read back, while entries counts what is on disk.
class NavBakeCache : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture do not find each other's
        // entries. Removing the directory first also clears what an aborted run left behind.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("navcache_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        const char* old = std::getenv("SCRAPDASH_CACHE_DIR");
        hadOld = old != nullptr;
        // Copied before setenv, which may invalidate the pointer that getenv returned.
        if (old) oldValue = old;
        setenv("SCRAPDASH_CACHE_DIR", dir.c_str(), 1);
    }
    void TearDown() override {
        // A variable that was unset must be unset again, not set to an empty text, which is why
        // hadOld is kept apart from oldValue.
        if (hadOld)
            setenv("SCRAPDASH_CACHE_DIR", oldValue.c_str(), 1);
        else
            unsetenv("SCRAPDASH_CACHE_DIR");
        std::filesystem::remove_all(dir);
    }
    // Moving the wall by wallX changes the geometry and nothing else, which gives a second cache
    // key with little effort.
    static NavMeshSourceGeometry scene(float wallX = 0.0f) {
        NavMeshSourceGeometry g;
        g.addGround({0, 0, 0}, 30, 30);
        navtest::addBlock(g, wallX, 0, {16, 2, 1});
        return g;
    }
    std::unique_ptr<NavMesh> bake(const NavMeshSourceGeometry& g, NavMeshBuildStats& stats,
                                  NavMeshBuildSettings s = {}) {
        std::string error;
        auto m = NavMesh::build(g, s, &error, &stats);
        EXPECT_TRUE(m) << error;
        return m;
    }
    size_t entries() const {
        size_t n = 0;
        // Iterating over a directory that does not exist would throw, and it may not exist before
        // something has been written.
        if (std::filesystem::exists(dir))
            for (const auto& e : std::filesystem::directory_iterator(dir))
                n += e.path().extension() == ".navmesh";
        return n;
    }
    std::filesystem::path dir;
    bool hadOld = false;
    std::string oldValue;
};

TEST_F(NavBakeCache, SecondBakeIsReadBackAndAnswersLikeTheBakedMesh) {
    NavMeshBuildStats first, second;
    auto baked = bake(scene(), first);
    auto loaded = bake(scene(), second);
    ASSERT_TRUE(baked && loaded);
    EXPECT_FALSE(first.cached);
    EXPECT_TRUE(second.cached);
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(second.polygons, first.polygons);
    EXPECT_EQ(second.inputTriangles, first.inputTriangles);
    EXPECT_EQ(loaded->bounds().min(), baked->bounds().min());
    EXPECT_EQ(loaded->bounds().max(), baked->bounds().max());
    // Round the wall from one side to the other: the same corners either way.
    NavMeshPath a, b;
    ASSERT_TRUE(baked->calculatePath({0, 0, -6}, {0, 0, 6}, a));
    ASSERT_TRUE(loaded->calculatePath({0, 0, -6}, {0, 0, 6}, b));
    ASSERT_EQ(a.corners.size(), b.corners.size());
    EXPECT_GT(a.corners.size(), 2u) << "the path goes round the wall";
    // Compared exactly, since a mesh read back should hold the same numbers as the one that was
    // written.
    for (size_t i = 0; i < a.corners.size(); ++i) EXPECT_EQ(a.corners[i], b.corners[i]);
}

TEST_F(NavBakeCache, ChangedGeometryOrSettingsBakeAnew) {
    NavMeshBuildStats s;
    bake(scene(), s);
    bake(scene(1.0f), s);  // the wall moved by a metre
    EXPECT_FALSE(s.cached);
    NavMeshBuildSettings wide;
    wide.agentRadius = 1.0f;
    bake(scene(), s, wide);
    EXPECT_FALSE(s.cached);
    // Three different inputs leave three entries side by side: the plain scene, the moved wall and
    // the wider agent.
    EXPECT_EQ(entries(), 3u);
    EXPECT_NE(navcache::keyOf(scene(), {}).hex(), navcache::keyOf(scene(), wide).hex());
    // The moved wall was baked before the wider agent, so a hit here shows that later bakes did
    // not push its entry out.
    bake(scene(1.0f), s);
    EXPECT_TRUE(s.cached);
}

TEST_F(NavBakeCache, DamagedEntriesAreMissesAndAreReplaced) {
    NavMeshBuildStats s;
    auto baked = bake(scene(), s);
    const auto file = dir / (navcache::keyOf(scene(), {}).hex() + ".navmesh");
    ASSERT_TRUE(std::filesystem::exists(file));
    // The size of the intact entry, used both to place the damage and to check that the file was
    // written anew in full.
    const auto size = std::filesystem::file_size(file);
    struct Damage {
        const char* what;
        void (*apply)(const std::filesystem::path&, uintmax_t);
    };
    const Damage damages[] = {
        {"one data byte flipped",
         [](const std::filesystem::path& f, uintmax_t n) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekg(static_cast<std::streamoff>(n - 10));
             char c = 0;
             io.read(&c, 1);
             // Reading moved the file position on by one, so it has to go back to overwrite the
             // same byte. A stream also needs a seek between reading and writing.
             io.seekp(static_cast<std::streamoff>(n - 10));
             // The mask is not zero, so the byte is sure to change while the file keeps its
             // length; a check of the size alone would miss this damage.
             c = static_cast<char>(c ^ 0x5a);
             io.write(&c, 1);
         }},
        {"cut short",
         [](const std::filesystem::path& f, uintmax_t n) { std::filesystem::resize_file(f, n / 2); }},
        {"bytes appended", [](const std::filesystem::path& f,
                              uintmax_t) { std::ofstream(f, std::ios::app | std::ios::binary) << "xx"; }},
        {"not a cache file", [](const std::filesystem::path& f, uintmax_t) { std::ofstream(f) << "hello"; }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // Each kind of damage starts from an intact entry, because the previous round ended with a
        // hit on the rewritten file.
        d.apply(file, size);
        auto again = bake(scene(), s);
        ASSERT_TRUE(again);
        EXPECT_FALSE(s.cached);
        EXPECT_EQ(s.polygons, baked->polygonCount());
        EXPECT_EQ(std::filesystem::file_size(file), size) << "the bake wrote the entry anew";
        bake(scene(), s);
        EXPECT_TRUE(s.cached);
    }
}

TEST_F(NavBakeCache, EmptyDirectorySettingTurnsTheCacheOff) {
    setenv("SCRAPDASH_CACHE_DIR", "", 1);
    NavMeshBuildStats s;
    bake(scene(), s);
    bake(scene(), s);
    // The stats are those of the second bake, which would have been a hit with the cache on.
    EXPECT_FALSE(s.cached);
    EXPECT_EQ(entries(), 0u);
}

}  // namespace
