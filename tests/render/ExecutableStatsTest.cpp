// The game executable's --stats and --profile in a headless run: the renderer runs
// offscreen for the counts, and the summary lines give per-frame figures.
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using testing_support::runAndCapture;

// The first number after 'label' in the text; -1 when the label is missing.
double figure(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return -1.0;
    const char* p = text.c_str() + at + label.size();
    while (*p && !(*p >= '0' && *p <= '9')) ++p;
    return *p ? std::strtod(p, nullptr) : -1.0;
}

TEST(ExecutableStats, HeadlessStatsRendersAndSummarisesEveryFrame) {
    const std::string scene = std::string(SD_TEST_DIR) + "/scenes/sample.json";
    int status = -1;
    const std::string out = runAndCapture(
        SD_GAME_BIN, "--headless --scene \"" + scene + "\" --frames 5 --stats --profile", status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("over 5 frames"), std::string::npos) << out;
    // The sample scene draws a ground and boxes, each in the shadow and the scene pass.
    EXPECT_GE(figure(out, "draw calls"), 3.0) << out;
    EXPECT_GT(figure(out, "shadow triangles"), 0.0) << out;
    EXPECT_GT(figure(out, "\n  triangles"), figure(out, "shadow triangles")) << out;
    EXPECT_NE(out.find("budget 150 draw calls, 150000 triangles: within"), std::string::npos) << out;
    EXPECT_GE(figure(out, "): median"), 0.0) << out;
    EXPECT_NE(out.find("heap allocations per frame"), std::string::npos) << out;
}

TEST(ExecutableStats, WithoutTheFlagsNothingIsPrinted) {
    const std::string scene = std::string(SD_TEST_DIR) + "/scenes/sample.json";
    int status = -1;
    const std::string out =
        runAndCapture(SD_GAME_BIN, "--headless --scene \"" + scene + "\" --frames 2", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "");
}

}  // namespace
