// The game's families depend one way. Each family folder game/<name>/ sits on a tier;
// a file of a family includes headers only of its own family and of families on lower
// tiers, and every such include is backed by a direct link of the family's library to
// the other's. The tiers here are the order docs/ENGINE.md gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lowest first. Families on one tier never use each other.
const std::map<std::string, int> kTiers = {
    {"progress", 0}, {"enemies", 0}, {"decor", 0},   {"analytics", 0},  // use no other family
    {"player", 1},                                                      // the car and its stat sheet
    {"world", 2},    {"ui", 2},      {"economy", 2},                    // props, displays, shop
    {"flow", 3},     {"shell", 3},                                      // level flow, menus
    {"registry", 4},                                                    // registers every family
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The library a family folder builds.
std::string targetOf(const std::string& family) {
    return family == "registry" ? "sd_registry" : "sd_game_" + family;
}

// Plain scanning instead of std::regex, whose headers fail the sanitizer build's -Werror.

// The family a line includes from ("player" for #include "game/player/X.h"), or "".
std::string includedFamily(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return {};
    i = line.find_first_not_of(" \t", i + 1);
    const std::string lead = "include";
    if (i == std::string::npos || line.compare(i, lead.size(), lead) != 0) return {};
    i = line.find_first_not_of(" \t", i + lead.size());
    const std::string root = "\"game/";
    if (i == std::string::npos || line.compare(i, root.size(), root) != 0) return {};
    const size_t from = i + root.size();
    const size_t slash = line.find('/', from);
    const size_t quote = line.find('"', from);
    if (slash == std::string::npos || (quote != std::string::npos && quote < slash) || slash == from)
        return {};
    return line.substr(from, slash - from);
}

// The arguments of every target_link_libraries(...) call in a CMake file, split at white space.
std::vector<std::vector<std::string>> linkCalls(const std::string& cmake) {
    std::vector<std::vector<std::string>> calls;
    const std::string name = "target_link_libraries";
    for (size_t at = cmake.find(name); at != std::string::npos; at = cmake.find(name, at + name.size())) {
        const size_t open = cmake.find_first_not_of(" \t\n", at + name.size());
        if (open == std::string::npos || cmake[open] != '(') continue;
        const size_t close = cmake.find(')', open);
        if (close == std::string::npos) break;
        std::istringstream args(cmake.substr(open + 1, close - open - 1));
        std::vector<std::string> words;
        for (std::string w; args >> w;) words.push_back(w);
        calls.push_back(std::move(words));
    }
    return calls;
}

// Every rule broken under 'root' (a tree with game/<family>/ folders), one line each.
std::vector<std::string> layerFaults(const fs::path& root, const std::map<std::string, int>& tiers) {
    std::vector<std::string> faults;

    std::vector<std::string> families;
    for (const auto& e : fs::directory_iterator(root / "game"))
        if (e.is_directory()) families.push_back(e.path().filename().string());
    std::sort(families.begin(), families.end());

    for (const std::string& family : families) {
        const auto own = tiers.find(family);
        if (own == tiers.end()) {
            faults.push_back("game/" + family + "/ has no tier in the family order");
            continue;
        }
        const fs::path dir = root / "game" / family;

        // What the family's library links directly.
        std::set<std::string> linked;
        const fs::path lists = dir / "CMakeLists.txt";
        const std::string cmake = fs::exists(lists) ? readAll(lists) : std::string();
        const std::string prefix = "sd_game_";
        for (const auto& call : linkCalls(cmake)) {
            if (call.empty() || call[0] != targetOf(family)) continue;
            for (size_t w = 1; w < call.size(); ++w) {
                if (call[w].compare(0, prefix.size(), prefix) != 0) continue;
                const std::string used = call[w].substr(prefix.size());
                linked.insert(used);
                const auto t = tiers.find(used);
                if (t == tiers.end())
                    faults.push_back("game/" + family + "/CMakeLists.txt links sd_game_" + used +
                                     ", which has no tier");
                else if (t->second >= own->second)
                    faults.push_back("game/" + family + "/CMakeLists.txt links sd_game_" + used +
                                     ", which is not below it");
            }
        }

        std::vector<fs::path> sources;
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) sources.push_back(e.path());
        }
        std::sort(sources.begin(), sources.end());
        for (const fs::path& src : sources) {
            std::ifstream in(src);
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                const std::string used = includedFamily(line);
                if (used.empty() || used == family) continue;
                const std::string where = fs::relative(src, root).string() + ":" + std::to_string(n) +
                                          " includes game/" + used + "/";
                const auto t = tiers.find(used);
                if (t == tiers.end())
                    faults.push_back(where + ", which has no tier");
                else if (t->second >= own->second)
                    faults.push_back(where + ", which is not below game/" + family + "/");
                else if (!linked.count(used))
                    faults.push_back(where + " but " + targetOf(family) + " does not link sd_game_" + used);
            }
        }
    }
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

TEST(GameLayers, TheGameDependsOneWay) {
    const auto faults = layerFaults(SD_SOURCE_ROOT, kTiers);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// A small tree with each kind of fault, so the scan above is known to see them.
class LayerScan : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder per case: ctest runs the cases side by side.
        root_ = fs::path(::testing::TempDir()) /
                (std::string("layers_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    void write(const std::string& rel, const std::string& text) {
        const fs::path p = root_ / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    fs::path root_;
};

TEST_F(LayerScan, ReportsEachBrokenRuleOnce) {
    const std::map<std::string, int> tiers = {{"low", 0}, {"mid", 1}, {"high", 2}};
    write("game/low/CMakeLists.txt",
          "add_library(sd_game_low A.cpp)\n"
          "target_link_libraries(sd_game_low PUBLIC sd_game_high sd_core)\n");
    write("game/low/A.cpp", "#include \"game/low/A.h\"\n\n#include \"game/high/B.h\"\n");
    write("game/low/A.h", "#pragma once\n");
    write("game/mid/CMakeLists.txt",
          "add_library(sd_game_mid M.cpp)\n"
          "target_link_libraries(sd_game_mid PUBLIC sd_core)\n");
    write("game/mid/M.cpp", "#include \"game/low/A.h\"\n");  // below, but not linked
    write("game/high/CMakeLists.txt",
          "add_library(sd_game_high B.cpp)\n"
          "target_link_libraries(sd_game_high\n  PUBLIC sd_game_low\n  sd_game_mid)\n");
    write("game/high/sub/B.h", "#pragma once\n#include \"game/low/A.h\"\n#include \"game/mid/M.h\"\n");
    write("game/stray/S.h", "#include \"game/other/X.h\"\n");
    const auto faults = layerFaults(root_, tiers);
    const std::vector<std::string> want = {
        "game/low/CMakeLists.txt links sd_game_high, which is not below it",
        "game/low/A.cpp:3 includes game/high/, which is not below game/low/",
        "game/mid/M.cpp:1 includes game/low/ but sd_game_mid does not link sd_game_low",
        "game/stray/ has no tier in the family order",
    };
    EXPECT_EQ(faults, want) << joined(faults);
}

TEST_F(LayerScan, SameTierAndSameFamilyIncludes) {
    const std::map<std::string, int> tiers = {{"a", 0}, {"b", 0}};
    write("game/a/CMakeLists.txt", "target_link_libraries(sd_game_a PUBLIC sd_game_b)\n");
    write("game/a/X.cpp", "#include \"game/a/X.h\"\n#include \"game/b/Y.h\"\n");
    write("game/b/CMakeLists.txt", "target_link_libraries(sd_game_b PUBLIC sd_core)\n");
    write("game/b/Y.cpp", "  #  include \"game/b/Y.h\"\n// #include \"game/a/X.h\" is only mentioned here\n");
    const auto faults = layerFaults(root_, tiers);
    const std::vector<std::string> want = {
        "game/a/CMakeLists.txt links sd_game_b, which is not below it",
        "game/a/X.cpp:2 includes game/b/, which is not below game/a/",
    };
    EXPECT_EQ(faults, want) << joined(faults);
}

}  // namespace
