// The game executable's --stats and --profile in a headless run: the renderer runs
// offscreen for the counts, and the summary lines give per-frame figures.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

namespace {

std::string runAndCapture(const std::string& args, int& status) {
    const std::string cmd = std::string("\"") + SD_GAME_BIN + "\" " + args + " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    status = pclose(p);
    return out;
}

double figure(const std::string& text, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(pattern))) return -1.0;
    return std::stod(m[1].str());
}

TEST(ExecutableStats, HeadlessStatsRendersAndSummarisesEveryFrame) {
    const std::string scene = std::string(SD_TEST_DIR) + "/scenes/sample.json";
    int status = -1;
    const std::string out =
        runAndCapture("--headless --scene \"" + scene + "\" --frames 5 --stats --profile", status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("over 5 frames"), std::string::npos) << out;
    // The sample scene draws a ground and boxes, each in the shadow and the scene pass.
    EXPECT_GE(figure(out, R"(draw calls\s+(\d+) /)"), 3.0) << out;
    EXPECT_GT(figure(out, R"(shadow triangles\s+(\d+) /)"), 0.0) << out;
    EXPECT_GT(figure(out, R"(triangles\s+(\d+) / \S+\s+\(scene)"),
              figure(out, R"(shadow triangles\s+(\d+) /)"));
    EXPECT_NE(out.find("budget 150 draw calls, 150000 triangles: within"), std::string::npos) << out;
    EXPECT_GE(figure(out, R"(frame time .*: median ([0-9.]+) ms)"), 0.0) << out;
    EXPECT_NE(out.find("heap allocations per frame"), std::string::npos) << out;
}

TEST(ExecutableStats, WithoutTheFlagsNothingIsPrinted) {
    const std::string scene = std::string(SD_TEST_DIR) + "/scenes/sample.json";
    int status = -1;
    const std::string out = runAndCapture("--headless --scene \"" + scene + "\" --frames 2", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "");
}

}  // namespace
