// The "drive" scene run headless by the game executable: the car drives into the
// grow-up item, is grown for ten seconds (the scene's sequences switch GrowupAUX and
// the big model), and the countdown display counts down meanwhile; with money, the car
// parked in the ground area buys it unit by unit and unlocks the second boost pad.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

std::string tmpPath(const std::string& name) {
    return std::string(::testing::TempDir()) + "powerups_drive_" + name;
}

// Runs the scene for 'frames' frames of 0.02 s with the script, watching 'watches'.
std::vector<json> runDrive(const std::string& script, int frames, const std::string& watches) {
    const std::string trace = tmpPath(script + ".trace.jsonl");
    const std::string prefs = tmpPath(script + ".prefs.db");
    std::remove(prefs.c_str());
    const std::string cmd = std::string(SD_GAME_BIN) + " --headless --scene drive --frames " +
                            std::to_string(frames) + " --dt 0.02 --input " + std::string(SD_TEST_DIR) +
                            "/data/" + script + " --trace " + trace + " --prefs " + prefs + " --watch " +
                            watches + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::vector<json> out;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
}

TEST(DriveGrowUp, CarTakesTheItemAndIsGrownForTenSeconds) {
    const std::string trace = tmpPath("trace.jsonl");
    const std::string prefs = tmpPath("prefs.db");
    std::remove(prefs.c_str());
    const std::string cmd =
        std::string(SD_GAME_BIN) + " --headless --scene drive --frames 700 --dt 0.02 --input " +
        std::string(SD_TEST_DIR) + "/data/drive_growup.json --trace " + trace + " --prefs " + prefs +
        " --watch Car/Player_Basics.bigSize Car/Player_Basics.gasCost Car/GrowupAUX.isGrowUp" +
        " Car/BigModel.activeSelf GrowUI/TimerGrowUpUI.currentTimer >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<json> frames;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) frames.push_back(json::parse(line));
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
    EXPECT_TRUE(v(mid, "Car/BigModel.activeSelf").get<bool>());
    EXPECT_FLOAT_EQ(v(shrunk, "Car/Player_Basics.gasCost").get<float>(), 5.0f);
    EXPECT_FALSE(v(shrunk, "Car/GrowupAUX.isGrowUp").get<bool>());
    EXPECT_FALSE(v(shrunk, "Car/BigModel.activeSelf").get<bool>());
    // About five ticks shown at the middle (each a second plus up to a frame).
    const float shownMid = v(mid, "GrowUI/TimerGrowUpUI.currentTimer").get<float>();
    EXPECT_GE(shownMid, 5.0f);
    EXPECT_LE(shownMid, 6.0f);
}

TEST(DriveGroundArea, ParkedCarPaysTenUnitsAndUnlocksTheBonusPadOnce) {
    const std::vector<json> frames =
        runDrive("drive_ground_area.json", 600,
                 "Car/Status_Player.currentPoints GroundArea/GroundBuyArea.currentprice "
                 "BonusPad.activeSelf");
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
