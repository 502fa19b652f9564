// The stores the store's fuzz target starts from (tests/fuzz/corpus/store) are stores the game
// wrote: each opens as the game's own, not set aside as another program's or a damaged file,
// and holds the progress it is named for. When the store's layout changes they are made again.
#include "platform/prefs/PrefsStore.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(StoreSeeds, EachOpensAsTheGamesStoreWithItsProgress) {
    struct Case {
        const char* file;
        const char* key;  // an int key whose value shows the progress
        int atLeast;
    } cases[] = {
        {"fresh.db", "currentArena", 0},         // one frame of a new game: the spawn point only
        {"mid_campaign.db", "currentArena", 2},  // a few arenas cleared, upgrades bought
        {"after_car_purchase.db", "indexBuyCar", 1},
    };
    testing_support::ScratchDir dir("sd-store-seeds");
    ASSERT_FALSE(dir.path().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path seed = fs::path(SD_TEST_DIR) / "../fuzz/corpus/store" / c.file;
        const fs::path copy = fs::path(dir.path()) / c.file;  // opening writes beside the file
        ASSERT_TRUE(fs::copy_file(seed, copy));
        engine::PrefsStore store;
        EXPECT_TRUE(store.open(copy.string()));
        EXPECT_EQ(store.setAsidePath(), "");
        EXPECT_FALSE(store.readOnly());
        EXPECT_EQ(store.type("spawnPointZ"), engine::PrefsStore::ValueType::Float);
        EXPECT_GE(store.getInt(c.key), c.atLeast);
    }
    engine::PrefsStore car;
    ASSERT_TRUE(car.open((fs::path(dir.path()) / "after_car_purchase.db").string()));
    // The purchase set the next car's price and started the new car's body and tyre levels at 0.
    EXPECT_EQ(car.getInt("BuyCarPrice"), 1500);
    EXPECT_EQ(car.type("speedIndex"), engine::PrefsStore::ValueType::Int);
    EXPECT_EQ(car.getInt("speedIndex"), 0);
}

}  // namespace
