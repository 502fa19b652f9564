// Files that are broken on purpose: out-of-range numbers, deep nesting, template
// cycles and fan-outs, links out of the content folder, special files. Each is
// refused whole with one line naming what is wrong, and the scene in place stays.
#include "platform/core/World.h"
#include "platform/scene/Content.h"
#include "platform/scene/JsonParse.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "tests/support/TestComponents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;
using engine::SceneLoader;
using engine::World;
using testing_support::journal;

namespace {

// The stream is a temporary, so the text is flushed and closed by the end of the statement and a
// loader may read the file on the next line. An existing file is replaced, which lets a test reuse
// one name for many cases.
void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A scratch content folder per test; the build list comes from the scene tests' content.
class LoadLimitsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::registerTestComponents();
        engine::content::setRoot(std::string(SD_TEST_DIR) + "/content");
        std::string err;
        ASSERT_TRUE(world.system<engine::SceneManager>().loadBuildList(err)) << err;
        dir = fs::path(::testing::TempDir()) /
              (std::string("sd-limits-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "content");
        engine::content::setRoot((dir / "content").string());
        SceneLoader::clearTemplateCache();
        ASSERT_TRUE(SceneLoader::loadSceneText(world, R"({"name":"Good","objects":[{"name":"Keep"}]})",
                                               "good.json", err))
            << err;
        journal().clear();
    }
    void TearDown() override {
        SceneLoader::clearTemplateCache();
        fs::remove_all(dir);
    }

    // Loads a scene written to content/<name>; expects a refusal whose first line holds 'expect'.
    void expectRefused(const std::string& what, const std::string& name, const std::string& text,
                       const std::string& expect) {
        // Keep must still be in the world when this helper checks for it, so the tests make their
        // own successful loads after their last call to it.
        writeFile(dir / "content" / name, text);
        std::string err;
        EXPECT_FALSE(SceneLoader::loadScene(world, (dir / "content" / name).string(), err)) << what;
        const std::string first = err.substr(0, err.find('\n'));
        EXPECT_NE(first.find(expect), std::string::npos) << what << ": " << first;
        // ".json" is five characters long, so both sides agree only if the line's first colon is
        // the one right after the file name. In "scene.json: /A.layer: unknown layer" the dot is
        // at 5 and the first colon at 10.
        EXPECT_EQ(first.find(".json: "), first.find(':') - 5)
            << what << ": the line starts with the file: " << first;
        EXPECT_NE(world.find("/Keep"), nullptr) << what << ": the scene in place stays";
        EXPECT_TRUE(journal().empty()) << what << ": no component of a refused scene runs";
    }

    World world;
    fs::path dir;
};

TEST_F(LoadLimitsTest, NumbersOutOfRangeAreLoadErrorsNotAborts) {
    const struct {
        const char* what;
        std::string text;
        const char* expect;
    } cases[] = {
        {"beyond double", R"({"name":"S","objects":[{"name":"A","position":[0,1e400,0]}]})",
         "number overflow"},
        {"beyond double in broken JSON", R"({"name":"S","objects":[{"name":"A","position":[-1e400,)",
         "number overflow"},
        {"int field given a huge float",
         R"({"name":"S","objects":[{"name":"A","components":[{"type":"TestSpy","pings":3e9}]}]})",
         "/A/TestSpy.pings: integer 3000000000.0 is out of range"},
        {"int field given a huge negative float",
         R"({"name":"S","objects":[{"name":"A","components":[{"type":"TestSpy","pings":-3e9}]}]})",
         "out of range"},
        {"int field given 2^40",
         R"({"name":"S","objects":[{"name":"A","components":[{"type":"TestSpy","pings":1099511627776}]}]})",
         "integer 1099511627776 is out of range"},
        {"int field given 2^64-1",
         R"({"name":"S","objects":[{"name":"A","components":[{"type":"TestSpy","pings":18446744073709551615}]}]})",
         "out of range"},
        {"int field given a fraction",
         R"({"name":"S","objects":[{"name":"A","components":[{"type":"TestSpy","pings":2.5}]}]})",
         "expected an integer, got a number"},
        {"float field beyond float",
         R"({"name":"S","objects":[{"name":"A","components":[{"type":"TestTicker","interval":1e39}]}]})",
         "/A/TestTicker.interval: number 1e+39 is out of range for a float"},
        {"vector beyond float", R"({"name":"S","objects":[{"name":"A","scale":[1,1e300,1]}]})",
         "out of range for a float"},
        {"layer index 2^32", R"({"name":"S","objects":[{"name":"A","layer":4294967296}]})",
         "/A.layer: unknown layer"},
        {"mask wider than 32 bits",
         R"({"name":"S","objects":[{"name":"A","components":[{"type":"TestLinker","mask":4294967296}]}]})",
         "is not a 32-bit mask"},
        {"scene name an object", R"({"name":{"a":1},"objects":[{"name":"A"}]})",
         "\"name\": expected a string, got an object"},
    };
    for (const auto& c : cases) expectRefused(c.what, "scene.json", c.text, c.expect);
    // Values at the edges still load.
    std::string err;
    ASSERT_TRUE(SceneLoader::loadSceneText(
        world,

        R"({"name":"S","objects":[{"name":"Edge","components":[{"type":"TestSpy","pings":-2147483648.0}]}]})",
        "edge.json", err))
        << err;
    EXPECT_EQ(world.find("/Edge")->getComponent<testing_support::Spy>()->pings, -2147483647 - 1);
}

TEST_F(LoadLimitsTest, NestingIsBoundedAtParseAndAtBuild) {
    // Lists or objects nested past the parse limit (far enough to crash a recursive walk).
    expectRefused("deep lists", "lists.json", repeat("[", 200000) + repeat("]", 200000),
                  "nesting deeper than the limit of " + std::to_string(engine::kMaxJsonDepth));
    expectRefused(
        "deep children in one file", "children.json",
        R"({"name":"S","objects":[)" + repeat(R"({"name":"C","children":[)", 60) + repeat("]}", 60) + "]}",
        "nesting deeper than the limit");
    // Strings holding brackets do not count.
    std::string err;
    auto doc = engine::parseJson(R"({"s": ")" + repeat("[{", 500) + R"("})", err);
    EXPECT_TRUE(doc.has_value()) << err;

    // Objects nested across a chain of templates, each within the parse limit.
    const int perFile = 10;
    for (int t = 0; t < 8; ++t) {
        std::string inner =
            t + 1 < 8 ? R"({"template":"templates/t)" + std::to_string(t + 1) + R"(.json"})" : "";
        writeFile(dir / "content" / "templates" / ("t" + std::to_string(t) + ".json"),
                  repeat(R"({"name":"N","children":[)", perFile) + inner + repeat("]}", perFile));
    }
    expectRefused("deep objects across templates", "chain.json",
                  R"({"name":"S","objects":[{"template":"templates/t0.json"}]})",
                  "templates/t6.json: at /children/0/children/0/children/0/children/0: objects nest deeper "
                  "than the limit of " +
                      std::to_string(engine::kMaxObjectDepth));
    // The same chain cut short stays within the limit and loads.
    ASSERT_TRUE(SceneLoader::loadSceneText(
        world, R"({"name":"S","objects":[{"template":"templates/t5.json"}]})", "short.json", err))
        << err;
}

TEST_F(LoadLimitsTest, TemplateCyclesAndFanOutsAreRefused) {
    writeFile(
        dir / "content/templates/self.json",
        R"({"name":"Self","children":[{"template":"templates/self.json"},{"template":"templates/self.json"}]})");
    writeFile(dir / "content/templates/a.json",
              R"({"name":"A","children":[{"template":"templates/b.json"},{"template":"templates/b.json"}]})");
    writeFile(dir / "content/templates/b.json",
              R"({"name":"B","children":[{"template":"templates/a.json"},{"template":"templates/a.json"}]})");
    // No cycle, but 16^5 objects: refused once the bound is passed.
    for (int t = 0; t < 5; ++t) {
        std::string kids;
        for (int k = 0; k < 16; ++k)
            kids += std::string(k ? "," : "") +
                    (t == 0 ? R"({"name":"Leaf"})"
                            : R"({"template":"templates/f)" + std::to_string(t - 1) + R"(.json"})");
        writeFile(dir / "content/templates" / ("f" + std::to_string(t) + ".json"),
                  R"({"name":"F","children":[)" + kids + "]}");
    }
    expectRefused("self twice", "self.json", R"({"name":"S","objects":[{"template":"templates/self.json"}]})",
                  "template cycle: templates/self.json -> templates/self.json");
    expectRefused("two templates", "pair.json", R"({"name":"S","objects":[{"template":"templates/a.json"}]})",
                  "template cycle: templates/a.json -> templates/b.json -> templates/a.json");
    expectRefused("fan-out", "fan.json", R"({"name":"S","objects":[{"template":"templates/f4.json"}]})",
                  "templates/f0.json: at /children/10: the load creates more than the limit of " +
                      std::to_string(engine::kMaxObjectsPerLoad) + " objects");

    // At run time too: nothing is created and the caller gets null.
    EXPECT_EQ(SceneLoader::instantiate(world, engine::TemplateRef{"templates/a.json"}), nullptr);
    EXPECT_EQ(world.find("/A"), nullptr);
    // A template used twice side by side is no cycle.
    writeFile(
        dir / "content/templates/pair_ok.json",
        R"({"name":"P","children":[{"template":"templates/f0.json"},{"template":"templates/f0.json"}]})");
    std::string err;
    ASSERT_TRUE(SceneLoader::loadSceneText(
        world, R"({"name":"S","objects":[{"template":"templates/pair_ok.json"}]})", "ok.json", err))
        << err;
    EXPECT_EQ(world.find("/P")->children().size(), 2u);
}

TEST_F(LoadLimitsTest, ContentPathsStayInsideTheFolderAndReadOnlyRegularFiles) {
    const fs::path content = dir / "content";
    writeFile(dir / "outside.json", R"({"name":"Outside"})");
    writeFile(content / "templates/crate.json", R"({"name":"Crate"})");
    fs::create_symlink(dir / "outside.json", content / "templates/leak.json");
    fs::create_symlink(content / "templates/crate.json", content / "templates/alias.json");
    fs::create_directories(content / "linked");
    // The link leads to the parent of the content folder, so linked/up/outside.json names a real
    // file. The path has no ".." in it, so the refusal depends on following links and not on
    // spelling.
    fs::create_directory_symlink(dir, content / "linked/up");

    EXPECT_FALSE(engine::content::resolve("templates/leak.json")) << "a link pointing out of the folder";
    EXPECT_FALSE(engine::content::resolve("linked/up/outside.json")) << "a folder link pointing out";
    EXPECT_TRUE(engine::content::resolve("templates/alias.json")) << "a link to a file inside is fine";
    // C file functions stop at the first NUL and would open templates/crate.json. That file exists
    // here, so the refusal cannot come from a missing file.
    std::string withNul = "templates/crate.json";
    withNul += '\0';
    withNul += "x.json";
    EXPECT_FALSE(engine::content::resolve(withNul)) << "a NUL byte would cut the path short";
    expectRefused("template through a link out", "leak.json",
                  R"({"name":"S","objects":[{"template":"templates/leak.json"}]})",
                  "not a path inside the content folder");
    std::string nulScene = R"({"name":"S","objects":[{"template":"templates/crate.json\u0000/x.json"}]})";
    expectRefused("template path with NUL", "nul.json", nulScene, "not a path inside the content folder");

    // Special and oversized files are refused without opening or reading them.
    const std::string fifo = (dir / "fifo.json").string();
    // Opening a FIFO for reading waits for a writer, and /dev/zero never ends, so a reader that
    // did not check the file type first would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string why;
    EXPECT_FALSE(engine::content::readFile(fifo, &why));
    EXPECT_EQ(why, "not a regular file");
    EXPECT_FALSE(engine::content::readFile("/dev/zero", &why));
    EXPECT_EQ(why, "not a regular file");
    const fs::path big = dir / "big.json";
    writeFile(big, "");
    // One byte over the limit, reached by resizing instead of writing the contents out.
    fs::resize_file(big, static_cast<std::uintmax_t>(engine::content::kMaxFileBytes) + 1);
    EXPECT_FALSE(engine::content::readFile(big.string(), &why));
    EXPECT_EQ(why, "larger than the 32 MiB limit");
    std::string err;
    EXPECT_FALSE(SceneLoader::loadScene(world, fifo, err));
    EXPECT_NE(err.find("fifo.json: cannot read the file (not a regular file)"), std::string::npos) << err;
}

TEST_F(LoadLimitsTest, BuildListRefusesWrongTypesAndPhysicsOutOfRange) {
    const struct {
        const char* what;
        const char* text;
        const char* expect;
    } cases[] = {
        {"beyond double", R"({"scenes":[],"physics":{"fixedStep":1e400}})", "build.json: number overflow"},
        {"steps per frame huge", R"({"scenes":[],"physics":{"maxStepsPerFrame":2147483648}})",
         "physics.maxStepsPerFrame: expected an integer from 1 to 100"},
        {"fixed step zero", R"({"scenes":[],"physics":{"fixedStep":0}})",
         "physics.fixedStep: expected seconds"},
        {"physics a list", R"({"scenes":[],"physics":[1]})", "physics: expected an object"},
        {"gravity a string", R"({"scenes":[],"physics":{"gravity":"down"}})",
         "build.json: physics.gravity: expected a list of 3 numbers, got a string"},
        {"gravity two numbers", R"({"scenes":[],"physics":{"gravity":[0,-9.8]}})",
         "physics.gravity: expected a list of 3 numbers"},
        {"step a string", R"({"scenes":[],"physics":{"fixedStep":"0.02"}})",
         "physics.fixedStep: expected seconds"},
        {"misspelt physics key", R"({"scenes":[],"physics":{"gravty":[0,-1,0]}})",
         "physics: unknown key \"gravty\""},
        {"analytics key a number", R"({"scenes":[],"analytics":{"apiKey":7}})", "analytics: expected"},
        {"collisions an object", R"({"scenes":[],"collisions":{"a":["Default","Default",true]}})",
         "collisions: expected a list"},
    };
    auto& sm = world.system<engine::SceneManager>();
    for (const auto& c : cases) {
        writeFile(dir / "content/build.json", c.text);
        std::string err;
        EXPECT_FALSE(sm.loadBuildList(err)) << c.what;
        EXPECT_NE(err.find(c.expect), std::string::npos) << c.what << ": " << err;
    }
}

}  // namespace

// Seconds of the fastest of two runs of fn (a busy machine only ever makes a run slower).
template <class Fn>
double fastestOfTwo(Fn&& fn) {
    double best = 1e9;
    for (int run = 0; run < 2; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// Four times the input takes about four times as long, never sixteen (quadratic) or 64 (cubic):
// a template instance overriding every one of its template's components of a type, and a scene
// of flat roots loaded and cleared.
TEST_F(LoadLimitsTest, LoadTimeGrowsLinearlyWithOverridesAndFlatRoots) {
    auto overrides = [&](int n) {
        std::string tpl = R"({"name":"Many","components":[)", inst;
        for (int i = 0; i < n; ++i) {
            tpl += std::string(i ? "," : "") + R"({"type":"TestSpy","label":"t)" + std::to_string(i) + "\"}";
            inst += std::string(i ? "," : "") + R"({"type":"TestSpy","label":"i)" + std::to_string(i) + "\"}";
        }
        const std::string tplName = "templates/many" + std::to_string(n) + ".json";
        writeFile(dir / "content" / tplName, tpl + "]}");
        const std::string scene = R"({"name":"Over","objects":[{"template":")" + tplName +
                                  R"(","name":"I","components":[)" + inst + "]}]}";
        return fastestOfTwo([&] {
            World w;
            std::string err;
            ASSERT_TRUE(SceneLoader::loadSceneText(w, scene, "over.json", err)) << err;
            // The k-th entry of the type overrides the k-th component of the template: no component added.
            const auto& comps = w.find("/I")->components();
            ASSERT_EQ(comps.size(), static_cast<size_t>(n));
            auto* last = dynamic_cast<testing_support::Spy*>(comps.back().get());
            ASSERT_NE(last, nullptr);
            EXPECT_EQ(last->label, "i" + std::to_string(n - 1));
        });
    };
    auto flatRoots = [&](int n) {
        std::string scene = R"({"name":"Flat","objects":[)";
        for (int i = 0; i < n; ++i)
            scene += std::string(i ? "," : "") + R"({"name":"R)" + std::to_string(i) + "\"}";
        scene += "]}";
        return fastestOfTwo([&] {
            World w;
            std::string err;
            ASSERT_TRUE(SceneLoader::loadSceneText(w, scene, "flat.json", err)) << err;
            w.clear();
        });
    };
    const double o1 = overrides(1000), o4 = overrides(4000);
    EXPECT_LT(o4, 8 * o1 + 0.05) << "overrides: 1000 in " << o1 << " s, 4000 in " << o4 << " s";
    const double f1 = flatRoots(25000), f4 = flatRoots(100000);
    EXPECT_LT(f4, 8 * f1 + 0.05) << "flat roots: 25 000 in " << f1 << " s, 100 000 in " << f4 << " s";
}
