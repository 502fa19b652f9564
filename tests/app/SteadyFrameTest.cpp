// The grinding drive through the busiest arena, run by the game executable as the bench
// runs it: once the level has loaded, its frames allocate nothing on the heap; only the
// few frames where something is made (a wreck's payout popups and drops, a new object's
// physics shape) may.
#include "platform/prefs/PrefsStore.h"
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using testing_support::runAndCapture;

// The number after 'label' on the line that starts with 'line'; -1 when missing.
double figure(const std::string& text, const std::string& line, const std::string& label) {
    const size_t at = text.find(line);
    if (at == std::string::npos) return -1.0;
    const size_t l = text.find(label, at);
    if (l == std::string::npos || l > text.find('\n', at)) return -1.0;
    return std::strtod(text.c_str() + l + label.size(), nullptr);
}

TEST(SteadyFrames, GrindingDriveThroughTheBusiestArenaAllocatesNothingFrameByFrame) {
    const std::string prefs = std::string(::testing::TempDir()) + "steady_frames_prefs.db";
    std::remove(prefs.c_str());
    {
        engine::PrefsStore store;
        ASSERT_TRUE(store.open(prefs));
        store.setInt("currentArena", 7);
    }
    const std::string script = std::string(SD_TEST_DIR) + "/../../bench/drive/grind.json";
    int status = -1;
    const std::string out = runAndCapture(SD_GAME_BIN,
                                          "--headless --scene arenas --frames 1950 --seed 1 --input \"" +
                                              script + "\" --prefs \"" + prefs + "\" --profile",
                                          status);
    ASSERT_EQ(status, 0) << out;
    const std::string line = "heap allocations per frame";
    EXPECT_EQ(figure(out, line, "median "), 0.0) << out;
    const double allocating = figure(out, line, "in all; ");
    ASSERT_GE(allocating, 0.0) << out;
    // 1890 steady frames; the wrecks of the drive pay out a few dozen times.
    EXPECT_LT(allocating, 1890.0 / 20.0) << out;
}

}  // namespace
