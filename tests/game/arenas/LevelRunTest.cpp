// The "arenas" level run headless as a player would: a scripted drive grinds three sedans
// of the first arena apart (passes along their flanks, steering in, from alternate sides),
// the gate opens, the car drives through into the next arena; a second run with the same
// store file starts there with the wrecks switched off.
#include "platform/prefs/PrefsStore.h"
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

using LevelRun = testing_support::GameRun;

LevelRun run(const std::string& prefs, const std::string& input, int frames,
             const std::vector<std::string>& watches) {
    return testing_support::runGame(
        SD_GAME_BIN, "arenas_level",
        {.scene = "arenas",
         .frames = frames,
         .input = input.empty() ? "" : std::string(SD_TEST_DIR) + "/data/" + input,
         .prefs = prefs,
         .seed = 7},
        watches);
}

int countLines(const std::string& text, const std::string& ending) {
    return testing_support::countLinesEndingWith(text, ending);
}

constexpr const char* kMoney = "/Car/Status_Player.currentPoints";
constexpr const char* kPos = "/Car.position";
constexpr const char* kGate = "/Gates/Gate0/Panel.position";
constexpr const char* kArena = "/Arenas/ArenaManager.currentArena";
constexpr const char* kArena0 = "/Arenas/Arena0.active";
constexpr const char* kArena1 = "/Arenas/Arena1.active";
constexpr const char* kRestored = "/Level/Restore/LoadCars.deactivated";

TEST(ArenasLevel, DriveThroughTheFirstArenaPaysEachStageOpensTheGateAndMovesOnThenRestores) {
    const std::string prefs = testing_support::freshTmpPath("arenas_level", "prefs.db");
    {
        engine::PrefsStore store;
        ASSERT_TRUE(store.open(prefs));
        store.setInt("Income", 3);  // bought income upgrades: every stage pays 10 + 3
    }
    const std::string w0 = "/Arenas/Arena0/Props/Wreck0/Crumpler.index";
    const std::string w1 = "/Arenas/Arena0/Props/Wreck1/Crumpler.index";
    const std::string w2 = "/Arenas/Arena0/Props/Wreck2/Crumpler.index";
    const std::string w6 = "/Arenas/Arena0/Props/Wreck6/Crumpler.index";
    const std::vector<std::string> watches = {
        kMoney,    kPos, kGate, kArena, kArena0, kArena1,
        kRestored, w0,   w1,    w2,     w6,      "/Arenas/Arena0/Props/Wreck1.active"};
    LevelRun first = run(prefs, "drive_first_arena.json", 1800, watches);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(first.frames.size(), 1800u);

    // Money: three sedans, three stages each, each paying moneyToGive 10 + Income 3; the coins
    // the stages drop ($5 each, 1 + 2 + 3 a wreck) pay as the car drives over them. Every rise
    // is this frame's stages times 13 plus whole coins.
    double last = first.at(1)[kMoney].get<double>();
    EXPECT_EQ(last, 0.0);
    int stagesPaid = 0, coins = 0;
    std::vector<size_t> stageAt[3];
    for (size_t f = 2; f <= first.frames.size(); ++f) {
        int stages = 0;
        int k = 0;
        for (const std::string& w : {w0, w2, w6}) {
            const int rise = first.at(f)[w].get<int>() - first.at(f - 1)[w].get<int>();
            EXPECT_GE(rise, 0) << w << " frame " << f;
            for (int i = 0; i < rise; ++i) stageAt[k].push_back(f);
            stages += rise;
            ++k;
        }
        const double m = first.at(f)[kMoney].get<double>();
        const double coinMoney = m - last - 13.0 * stages;
        EXPECT_GE(coinMoney, 0.0) << "frame " << f << ": " << stages << " stages paid " << m - last;
        EXPECT_DOUBLE_EQ(coinMoney / 5.0, std::round(coinMoney / 5.0)) << "frame " << f;
        stagesPaid += stages;
        coins += static_cast<int>(std::round(coinMoney / 5.0));
        last = m;
    }
    EXPECT_EQ(stagesPaid, 9);
    EXPECT_GE(coins, 1) << "the car drives over the coins the stages drop";
    EXPECT_LE(coins, 18);
    // Each sedan pays its stages one at a time, from the first to the last over seconds of
    // grinding, not at one touch.
    for (const auto& at : stageAt) {
        ASSERT_EQ(at.size(), 3u);
        EXPECT_LT(at[0], at[1]);
        EXPECT_LT(at[1], at[2]);
        EXPECT_GE(at[2] - at[0], 120u) << "first to last payment in frames";
    }
    // Each stage played its own effects once per wreck.
    for (const char* line : {"prop stage 1", "prop stage 2", "prop stage 3"})
        EXPECT_EQ(countLines(first.log, line), 3) << line;
    EXPECT_EQ(first.at(1800)[w1].get<int>(), 0) << "the crates between two sedans were not touched";

    // The gate sinks once five wrecks are left, the car drives through it into the zone:
    // arena 1 takes over and the gate closes behind the car.
    size_t opened = 0, switched = 0;
    for (size_t f = 1; f <= first.frames.size(); ++f) {
        if (!opened && first.at(f)[kGate][1].get<double>() < 0.0) opened = f;
        if (!switched && first.at(f)[kArena1].get<bool>()) switched = f;
    }
    ASSERT_GT(opened, 0u) << "the gate never opened";
    ASSERT_GT(switched, opened);
    // The zone spans z 36.5 to 39.5; the car's body reaches 1.8 ahead of its centre.
    EXPECT_GT(first.at(switched)[kPos][2].get<double>() + 1.8, 36.5) << "switched before reaching the zone";
    EXPECT_FALSE(first.at(switched)[kArena0].get<bool>());
    EXPECT_EQ(first.at(switched)[kArena].get<int>(), 1);
    EXPECT_GT(first.at(1800)[kGate][1].get<double>(), 1.4) << "the gate closed again";
    EXPECT_TRUE(first.at(opened)["/Arenas/Arena0/Props/Wreck1.active"].get<bool>())
        << "an untouched wreck stands";

    {
        engine::PrefsStore store;
        ASSERT_TRUE(store.open(prefs));
        for (const char* k :
             {"destroyed Wreck0 in Arena0", "destroyed Wreck2 in Arena0", "destroyed Wreck6 in Arena0"})
            EXPECT_EQ(store.getString(k), "car") << k;
        EXPECT_FALSE(store.hasKey("destroyed Wreck1 in Arena0"));
        EXPECT_EQ(store.getInt("currentArena"), 1);
        EXPECT_FLOAT_EQ(store.getFloat("playerMoney"), 117.0f + 5.0f * coins);
        EXPECT_FLOAT_EQ(store.getFloat("spawnPointZ"), 54.0f);
    }

    // Second run, same store: play starts in arena 1 at its spawn point, at the car's loaded
    // height, with the three recorded wrecks switched off before the first frame.
    LevelRun second = run(prefs, "", 30, watches);
    ASSERT_EQ(second.status, 0) << second.err;
    const json& v = second.at(1);
    EXPECT_EQ(v[kArena].get<int>(), 1);
    EXPECT_FALSE(v[kArena0].get<bool>());
    EXPECT_TRUE(v[kArena1].get<bool>());
    EXPECT_EQ(v[kRestored].get<int>(), 3);
    EXPECT_NEAR(v[kPos][0].get<double>(), 0.0, 1e-4);
    EXPECT_NEAR(v[kPos][1].get<double>(), 0.6, 0.05);
    EXPECT_NEAR(v[kPos][2].get<double>(), 54.0, 0.05);
    EXPECT_DOUBLE_EQ(v[kMoney].get<double>(), 117.0 + 5.0 * coins);
}

}  // namespace
