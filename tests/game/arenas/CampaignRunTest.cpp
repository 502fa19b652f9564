// The main level's bounds and its end, run headless by the game executable: a car put
// outside the walls or below the ground is back at its spawn point within two seconds;
// the finish yard shows the win panel; a stored arena index past the chain opens the
// level on the win panel; "next round" rebuilds the wrecks and restarts the chain while
// money and upgrades stay.
#include "platform/prefs/PrefsStore.h"
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using testing_support::GameRun;

GameRun run(const std::string& prefs, const std::string& input, int frames,
            const std::vector<std::string>& watches) {
    return testing_support::runGame(
        SD_GAME_BIN, "campaign",
        {.scene = "arenas",
         .frames = frames,
         .input = input.empty() ? "" : std::string(SD_TEST_DIR) + "/data/" + input,
         .prefs = prefs,
         .seed = 3},
        watches);
}

constexpr const char* kPos = "/Car.position";
constexpr const char* kWin = "/WinPanel.active";
constexpr const char* kArena0 = "/Arenas/Arena0.active";
constexpr const char* kWreck = "/Arenas/Arena0/Props/Wreck2.active";

double dist2d(const json& p, double x, double z) {
    const double dx = p[0].get<double>() - x, dz = p[2].get<double>() - z;
    return std::sqrt(dx * dx + dz * dz);
}

TEST(CampaignLevel, CarPutOutsideTheWallsOrBelowTheGroundIsBackAtTheSpawnPointWithinTwoSeconds) {
    struct Drop {
        const char* where;
        double x, y, z;
    };
    // Every kind of outside: beside a yard, behind the first one, beside a path between two
    // yards, past the finish yard, and under the ground.
    const Drop drops[] = {
        {"east of the first yard", 22, 1.5, -4}, {"below the ground", 0, -8, 30},
        {"behind the first yard", 0, 1, -22},    {"beside the first path", 10, 1, 38},
        {"past the finish yard", 0, 1, 529},     {"west of the stadium", -22, 1, 440},
    };
    constexpr double kEvery = 3.0;
    json script = json::array();
    for (size_t i = 0; i < std::size(drops); ++i)
        script.push_back({{"time", 0.5 + kEvery * static_cast<double>(i)},
                          {"type", "set"},
                          {"path", "/Car"},
                          {"field", "position"},
                          {"value", {drops[i].x, drops[i].y, drops[i].z}}});
    const std::string input = testing_support::tmpPath("campaign", "drops.json");
    std::ofstream(input) << script.dump();
    const std::string prefs = testing_support::freshTmpPath("campaign", "bounds.db");
    const GameRun r =
        testing_support::runGame(SD_GAME_BIN, "campaign",
                                 {.scene = "arenas",
                                  .frames = static_cast<int>((0.5 + kEvery * std::size(drops)) * 60.0),
                                  .input = input,
                                  .prefs = prefs,
                                  .seed = 3},
                                 {kPos, "/Car/FallRespawn.respawns"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Arena 0's spawn point is at x 0, z -10; the car stands on the ground there.
    for (size_t i = 0; i < std::size(drops); ++i) {
        const double dropped = 0.5 + kEvery * static_cast<double>(i);
        const size_t at = r.frameAt(dropped + 0.05);
        ASSERT_GT(dist2d(r.at(at)[kPos], 0, -10), 10.0) << "the car was moved away " << drops[i].where;
        size_t back = 0;
        for (size_t f = at; f <= r.frameAt(dropped + 2.0) && !back; ++f)
            if (dist2d(r.at(f)[kPos], 0, -10) < 0.5 && std::abs(r.at(f)[kPos][1].get<double>() - 0.6) < 0.3)
                back = f;
        EXPECT_GT(back, 0u) << "not back at the spawn point within 2 s of the drop " << drops[i].where;
    }
    EXPECT_EQ(r.at(r.frames.size())["/Car/FallRespawn.respawns"].get<int>(),
              static_cast<int>(std::size(drops)));
    EXPECT_EQ(r.countLog("back at the spawn point"), static_cast<int>(std::size(drops)));
}

TEST(CampaignLevel, FuelBannersShowInTheStripWhenTheTankRunsDryAndGoAtTheStation) {
    const std::string prefs = testing_support::freshTmpPath("campaign", "fuel.db");
    constexpr const char* kLow = "/UI/LowFuel.active";
    constexpr const char* kOut = "/UI/OutOfFuel.active";
    constexpr const char* kGas = "/Car/Status_Player.CurrentGas";
    const GameRun r = run(prefs, "dry_then_station.json", 240, {kLow, kOut, kGas});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(r.at(1)[kOut].get<bool>());
    const size_t low = r.frameAt(0.4), dry = r.frameAt(0.9);
    EXPECT_TRUE(r.at(low)[kLow].get<bool>()) << r.at(low)[kGas];
    EXPECT_TRUE(r.at(dry)[kOut].get<bool>()) << r.at(dry)[kGas];
    EXPECT_FALSE(r.at(dry)[kLow].get<bool>()) << "out of fuel replaces the low-fuel warning";
    // Standing in arena 0's station: fuel comes back and both banners leave the strip.
    const json& refuelled = r.at(r.frames.size());
    EXPECT_GT(refuelled[kGas].get<double>(), 30.0);
    EXPECT_FALSE(refuelled[kOut].get<bool>());
    EXPECT_FALSE(refuelled[kLow].get<bool>());
}

TEST(CampaignLevel, FinishShowsTheWinPanelAndNextRoundRebuildsTheWrecksKeepingMoneyAndUpgrades) {
    const std::string prefs = testing_support::freshTmpPath("campaign", "finish.db");
    {
        // A player at the end of the chain: last gate open, wrecks recorded, money and levels bought.
        engine::PrefsStore store;
        ASSERT_TRUE(store.open(prefs));
        store.setInt("currentArena", 7);
        store.setFloat("playerMoney", 2500.0f);
        store.setInt("speedIndex", 3);
        store.setString("destroyed Wreck2 in Arena0", "car");
        store.setString("destroyed Wreck5 in Arena6", "car");
    }
    const GameRun r = run(prefs, "finish_and_next_round.json", 150, {kPos, kWin, kArena0, kWreck});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(r.at(1)[kWin].get<bool>()) << "the level opens in play";
    EXPECT_FALSE(r.at(1)[kWreck].get<bool>()) << "the recorded wreck is off";
    EXPECT_TRUE(r.at(r.frameAt(1.2))[kWin].get<bool>()) << "driving into the finish shows the win panel";
    // After the next-round button: the level is loaded again in arena 0 with every wreck.
    const json& after = r.at(r.frames.size());
    EXPECT_FALSE(after[kWin].get<bool>());
    EXPECT_TRUE(after[kArena0].get<bool>());
    EXPECT_TRUE(after[kWreck].get<bool>()) << "the wreck stands again";
    EXPECT_LT(dist2d(after[kPos], 0, -10), 0.5) << "play starts at arena 0's spawn point";
    EXPECT_EQ(r.countLog("next round: 2 wrecks rebuilt"), 1);

    engine::PrefsStore store;
    ASSERT_TRUE(store.open(prefs));
    EXPECT_FALSE(store.hasKey("currentArena"));
    EXPECT_FALSE(store.hasKey("destroyed Wreck2 in Arena0"));
    EXPECT_FALSE(store.hasKey("destroyed Wreck5 in Arena6"));
    EXPECT_FLOAT_EQ(store.getFloat("playerMoney"), 2500.0f);
    EXPECT_EQ(store.getInt("speedIndex"), 3);
}

TEST(CampaignLevel, StoredIndexPastTheChainOpensOnTheWinPanel) {
    const std::string prefs = testing_support::freshTmpPath("campaign", "cleared.db");
    {
        engine::PrefsStore store;
        ASSERT_TRUE(store.open(prefs));
        store.setInt("currentArena", 8);
    }
    const GameRun r = run(prefs, "", 10, {kWin});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.at(1)[kWin].get<bool>());
    engine::PrefsStore store;
    ASSERT_TRUE(store.open(prefs));
    EXPECT_EQ(store.getInt("currentArena"), 8) << "opening on the win panel changes nothing stored";
}

}  // namespace
