// Ten simulated minutes of the main level played by the autoplay driver (about half a
// minute of a release build; left out of the sanitizer build, where it takes minutes).
#include "platform/prefs/PrefsStore.h"
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using testing_support::GameRun;

std::string tmpPath(const std::string& name) {
    return std::string(::testing::TempDir()) + "campaign_" + name;
}

// The economy as a player meets it: ten simulated minutes of the autoplay driver from an
// empty store clear the first three arenas and buy at least four upgrade levels.
TEST(CampaignLevel, TenMinutesOfAutoplayFromAFreshStoreClearThreeArenasAndBuyFourUpgrades) {
    const std::string prefs = tmpPath("autoplay.db");
    std::remove(prefs.c_str());
    const GameRun r = testing_support::runGame(
        SD_GAME_BIN, "campaign", "--headless --autoplay --scene 0 --frames 36000 --seed 1 --prefs " + prefs,
        {});
    ASSERT_EQ(r.status, 0) << r.err;
    engine::PrefsStore store;
    ASSERT_TRUE(store.open(prefs));
    EXPECT_GE(store.getInt("currentArena"), 3);
    int levels = 0;
    for (const char* k : {"damageIndex", "damageAreaIndex", "speedIndex", "incomeIndex", "fuelCapacityIndex",
                          "fuelConsumeIndex"})
        levels += store.getInt(k);
    EXPECT_GE(levels, 4);
}

}  // namespace
