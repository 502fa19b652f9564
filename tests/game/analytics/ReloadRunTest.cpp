// The arenas level run headless with W held: it reloads every held frame, and each start
// registers fresh analytics listeners. The listeners go with their scene, so the log grows by
// the same few lines per start instead of by the number of starts so far.
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(AnalyticsReloadRun, HoldingWLogsTheSameLinesForEveryStart) {
    const std::string prefs = std::string(::testing::TempDir()) + "analytics_reload_prefs.db";
    std::remove(prefs.c_str());
    const testing_support::GameRun r =
        testing_support::runGame("SDL_VIDEODRIVER=offscreen " + std::string(SD_GAME_BIN), "analytics_reload",
                                 "--headless --scene arenas --frames 120 --prefs " + prefs + " --input " +
                                     std::string(SD_TEST_DIR) + "/data/hold_w.json",
                                 {});
    ASSERT_EQ(r.status, 0) << r.err;
    const int starts = r.countLog("AgentVersion: 1");
    ASSERT_GE(starts, 50);  // the first start and one per held frame
    // Each start's fetches answer its own listeners once; nothing answers more often than that.
    EXPECT_EQ(r.countLog("Config Fetch Completed with state: Success"), starts);
    EXPECT_EQ(r.countLog("Vantic Publisher Segmentation Fetched: "), starts);
    EXPECT_LE(r.countLog("Config Fetch Completed with state: Activate Completed"), starts);
    EXPECT_LE(r.countLog("Get Config Welcome message: "), starts);
    // The start-up writes 8 lines; the rest of the level adds a handful.
    int lines = 0;
    for (char c : r.log) lines += c == '\n';
    EXPECT_LT(lines, 12 * starts);
    std::remove(prefs.c_str());
}

}  // namespace
