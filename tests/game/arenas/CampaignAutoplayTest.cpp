// The main level played by the autoplay driver from an empty store: ten simulated minutes
// (about half a minute of a release build), and the whole chain to the finish and on to the
// next car (one to two minutes). Left out of the sanitizer build, where they take many minutes.
#include "platform/prefs/PrefsStore.h"
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

namespace {

using testing_support::GameRun;

// "arenas cleared N" of the driver's summary line; -1 without one.
int arenasCleared(const std::string& log) {
    const std::string key = "arenas cleared ";
    const size_t at = log.rfind(key);
    return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + key.size());
}

// A figure of the driver's summary line ("autoplay: 600.0 s played, props destroyed 12, ...")
// after 'key' ("autoplay: " for the time played); -1 without one.
double summaryFigure(const std::string& log, const std::string& key) {
    const size_t played = log.rfind(" s played, props destroyed ");
    if (played == std::string::npos) return -1;
    const size_t line = log.rfind("autoplay: ", played);
    const size_t at = log.find(key, line);
    return at == std::string::npos ? -1 : std::atof(log.c_str() + at + key.size());
}

// The destroyed-prop records the run wrote: those in the store at the end and those a next
// round erased ("next round: N wrecks rebuilt").
int destroyedRecords(const std::string& prefs, const std::string& log) {
    int erased = 0;
    static const std::regex rebuilt(R"(next round: (\d+) wrecks rebuilt)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), rebuilt); it != std::sregex_iterator(); ++it)
        erased += std::stoi((*it)[1]);
    // Counted by erasing them from a copy: the store lists no keys.
    const std::string copy = prefs + ".count";
    std::filesystem::copy_file(prefs, copy, std::filesystem::copy_options::overwrite_existing);
    engine::PrefsStore store;
    if (!store.open(copy)) return -1;
    return erased + store.eraseKeysWithPrefix("destroyed ");
}

// The economy as a player meets it: ten simulated minutes of the autoplay driver from an
// empty store clear the first three arenas and buy at least four upgrade levels.
TEST(CampaignLevel, TenMinutesOfAutoplayFromAFreshStoreClearThreeArenasAndBuyFourUpgrades) {
    const std::string prefs = testing_support::freshTmpPath("campaign", "autoplay.db");
    const GameRun r = testing_support::runGame(
        SD_GAME_BIN, "campaign",
        {.scene = "0", .frames = 36000, .prefs = prefs, .seed = 1, .extra = "--autoplay"}, {});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GE(arenasCleared(r.log), 3);
    engine::PrefsStore store;
    ASSERT_TRUE(store.open(prefs));
    // A next round (from the finish's win panel) starts the stored count again at 0.
    if (r.countLog("level over: tap NEXT ROUND") == 0) {
        EXPECT_GE(store.getInt("currentArena"), 3);
    }
    int levels = 0;
    for (const char* k : {"damageIndex", "damageAreaIndex", "speedIndex", "incomeIndex", "fuelCapacityIndex",
                          "fuelConsumeIndex"})
        levels += store.getInt(k);
    // A new car starts its four tyre and body tracks again: count the levels it took to get it.
    EXPECT_GE(levels + 20 * store.getInt("indexBuyCar"), 4);

    // The summary tells the run as it went: the wrecks it counted as wrecked (from the payment
    // popups it saw, so a payment or two may go to a neighbour) are the records the game wrote,
    // and the time it spent stuck is part of the time played.
    const int records = destroyedRecords(prefs, r.log);
    const double counted = summaryFigure(r.log, "props destroyed ");
    ASSERT_GT(records, 20);
    EXPECT_NEAR(counted, records, 0.1 * records);
    const double stuck = summaryFigure(r.log, "time stuck ");
    EXPECT_GE(stuck, 0.0);
    EXPECT_LE(stuck, summaryFigure(r.log, "autoplay: "));
}

// The end of the chain as a player meets it: the driver clears every arena, reaches the
// finish, whose win panel shows, starts the next round from it, and buys the next car model.
TEST(CampaignLevel, AFreshStorePlaysToTheFinishStartsTheNextRoundAndBuysTheNextCar) {
    const std::string prefs = testing_support::freshTmpPath("campaign", "autoplay_end.db");
    const char* kWin = "/WinPanel.active";
    const char* kModel0 = "/Car/Models/Model0.active";
    // 24 simulated minutes; the win panel shows for the frames until the driver's tap.
    const GameRun r = testing_support::runGame(
        SD_GAME_BIN, "campaign_end",
        "--headless --autoplay --scene 0 --frames 86400 --seed 1 --prefs " + prefs, {kWin, kModel0});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.frames.empty());
    size_t won = 0;
    for (size_t i = 1; i <= r.frames.size() && !won; ++i)
        if (r.at(i)[kWin] == true) won = i;
    ASSERT_GT(won, 0u) << "the win panel never showed";
    EXPECT_EQ(r.at(1)[kModel0], true);
    EXPECT_EQ(r.at(r.frames.size())[kModel0], false) << "the first car model is still the one driven";
    EXPECT_EQ(r.at(r.frames.size())[kWin], false) << "the next round was started from the win panel";
    EXPECT_GE(r.countLog("level over: tap NEXT ROUND"), 1);

    engine::PrefsStore store;
    ASSERT_TRUE(store.open(prefs));
    const int cars = store.getInt("indexBuyCar");
    EXPECT_GE(cars, 1);
    EXPECT_EQ(store.getInt("BuyCarPrice"), 1000 + 500 * cars);
    // The next round began at the first arena again and is played on from there: the driver
    // clears a ninth arena (how far it gets in the time left varies with its pace; a quick
    // one reaches the finish again).
    EXPECT_GE(r.countLog("the chain starts again at arena 0"), 1);
    EXPECT_GE(r.countLog("arena cleared (9)"), 1);
}

}  // namespace
