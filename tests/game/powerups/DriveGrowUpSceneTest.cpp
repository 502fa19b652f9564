// The "drive" scene run headless by the game executable: the car drives into the
// grow-up item, is grown for ten seconds (the car's sequences switch GrowupAUX and
// its purple aura), and the countdown display counts down meanwhile; with money, the car
// parked in the ground area buys it unit by unit and unlocks the second boost pad.
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using nlohmann::json;
using testing_support::GameRun;

// Runs the scene for 'frames' frames of 0.02 s with the script, watching 'watches'.
GameRun runDrive(const std::string& script, int frames, const std::vector<std::string>& watches) {
    return testing_support::runGame(SD_GAME_BIN, "powerups_drive",
                                    {.scene = "drive",
                                     .frames = frames,
                                     .input = std::string(SD_TEST_DIR) + "/data/" + script,
                                     .prefs = testing_support::freshTmpPath("powerups_drive", "prefs.db"),
                                     .extra = "--dt 0.02"},
                                    watches);
}

TEST(DriveGrowUp, CarTakesTheItemAndIsGrownForTenSeconds) {
    const GameRun r =
        runDrive("drive_growup.json", 700,
                 {"Car/Player_Basics.bigSize", "Car/Player_Basics.gasCost", "Car/GrowupAUX.isGrowUp",
                  "Car/GrowAura.activeSelf", "GrowUI/TimerGrowUpUI.currentTimer"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<json>& frames = r.frames;
    ASSERT_EQ(frames.size(), 700u);

    auto v = [&](size_t i, const char* key) { return frames[i]["values"][key]; };
    size_t grown = frames.size(), shrunk = frames.size();
    for (size_t i = 0; i < frames.size(); ++i) {
        if (grown == frames.size() && v(i, "Car/Player_Basics.bigSize").get<bool>()) grown = i;
        if (grown < i && shrunk == frames.size() && !v(i, "Car/Player_Basics.bigSize").get<bool>())
            shrunk = i;
    }
    ASSERT_LT(grown, frames.size()) << "the car never reached the grow-up item";
    ASSERT_LT(shrunk, frames.size());
    // Ten seconds of 0.02 s frames.
    EXPECT_NEAR(static_cast<double>(shrunk - grown), 500.0, 2.0);
    const size_t mid = (grown + shrunk) / 2;
    EXPECT_FLOAT_EQ(v(mid, "Car/Player_Basics.gasCost").get<float>(), 0.1f);
    EXPECT_TRUE(v(mid, "Car/GrowupAUX.isGrowUp").get<bool>());
    EXPECT_TRUE(v(mid, "Car/GrowAura.activeSelf").get<bool>());
    EXPECT_FLOAT_EQ(v(shrunk, "Car/Player_Basics.gasCost").get<float>(), 5.0f);
    EXPECT_FALSE(v(shrunk, "Car/GrowupAUX.isGrowUp").get<bool>());
    EXPECT_FALSE(v(shrunk, "Car/GrowAura.activeSelf").get<bool>());
    // About five ticks shown at the middle (each a second plus up to a frame).
    const float shownMid = v(mid, "GrowUI/TimerGrowUpUI.currentTimer").get<float>();
    EXPECT_GE(shownMid, 5.0f);
    EXPECT_LE(shownMid, 6.0f);
}

TEST(DriveGroundArea, ParkedCarPaysTenUnitsAndUnlocksTheBonusPadOnce) {
    const GameRun r = runDrive(
        "drive_ground_area.json", 600,
        {"Car/Status_Player.currentPoints", "GroundArea/GroundBuyArea.currentprice", "BonusPad.activeSelf"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<json>& frames = r.frames;
    ASSERT_EQ(frames.size(), 600u);
    auto v = [&](size_t i) { return frames[i]["values"]; };
    // Money goes down one unit at a time and the remaining price with it, until the purchase.
    float lastMoney = 30.0f;
    size_t unlocked = frames.size();
    for (size_t i = 10; i < frames.size(); ++i) {
        const float money = v(i)["Car/Status_Player.currentPoints"].get<float>();
        EXPECT_GE(money, lastMoney - 1.0f) << "frame " << i + 1;
        lastMoney = money;
        if (unlocked == frames.size() && v(i)["BonusPad.activeSelf"].get<bool>()) unlocked = i;
    }
    ASSERT_LT(unlocked, frames.size());
    EXPECT_FLOAT_EQ(v(unlocked)["Car/Status_Player.currentPoints"].get<float>(), 20.0f);
    // The scene's purchase hook removes the area, so it does not sell again.
    EXPECT_FLOAT_EQ(v(frames.size() - 1)["Car/Status_Player.currentPoints"].get<float>(), 20.0f);
}

}  // namespace
