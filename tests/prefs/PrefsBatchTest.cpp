// Batches: the writes of one action commit together, or (on a failure) not at all.
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace {

using engine::PrefsStore;

// What another reader of the file sees now (committed rows only).
std::string committedValue(const std::string& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::string out = "<absent>";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT quote(value) FROM prefs WHERE key = ?1", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

class PrefsBatch : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(scratch_.path().empty());
        engine::log::clearRecent();
    }
    testing_support::ScratchDir scratch_{"sd-batch"};
    const std::string path_ = scratch_.path() + "/prefs.db";
};

TEST_F(PrefsBatch, WritesLandTogetherWhenTheOutermostBatchEnds) {
    PrefsStore s;
    ASSERT_TRUE(s.open(path_));
    s.setInt("indexBuyCar", 0);
    s.beginBatch();
    s.setFloat("playerMoney", 0.0f);
    {
        PrefsStore::Batch inner(s);
        s.setInt("indexBuyCar", 1);
        s.eraseKey("damageIndex");
    }
    // Reads see the batch; the file does not, even after the inner batch ended.
    EXPECT_EQ(s.getInt("indexBuyCar"), 1);
    EXPECT_EQ(committedValue(path_, "indexBuyCar"), "0");
    EXPECT_EQ(committedValue(path_, "playerMoney"), "<absent>");
    EXPECT_TRUE(s.endBatch());
    EXPECT_EQ(committedValue(path_, "indexBuyCar"), "1");
    EXPECT_EQ(committedValue(path_, "playerMoney"), "0.0");
    // Outside a batch a set is on disk when it returns.
    s.setInt("BuyCarPrice", 1500);
    EXPECT_EQ(committedValue(path_, "BuyCarPrice"), "1500");
}

TEST_F(PrefsBatch, AFailedWriteTakesTheWholeBatchBackAndTheNextBatchStartsClean) {
    {
        PrefsStore s;
        ASSERT_TRUE(s.open(path_));
        s.setFloat("playerMoney", 1000.0f);
    }
    {
        // A write the database refuses, as a full disk would refuse it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'indexBuyCar' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    PrefsStore s;
    ASSERT_TRUE(s.open(path_));
    s.beginBatch();
    s.setFloat("playerMoney", 0.0f);
    s.setInt("indexBuyCar", 1);  // refused
    s.setInt("damageIndex", 0);  // skipped: the batch failed
    EXPECT_FALSE(s.endBatch());
    EXPECT_EQ(committedValue(path_, "playerMoney"), "1000.0");
    EXPECT_EQ(committedValue(path_, "damageIndex"), "<absent>");
    EXPECT_FLOAT_EQ(s.getFloat("playerMoney"), 1000.0f);
    bool logged = false;
    for (const auto& e : engine::log::recent())
        logged =
            logged || (e.level == engine::LogLevel::Error && e.text.find("indexBuyCar") != std::string::npos);
    EXPECT_TRUE(logged);

    {
        PrefsStore::Batch next(s);
        s.setInt("speedIndex", 2);
    }
    EXPECT_EQ(committedValue(path_, "speedIndex"), "2");
}

// The demo's swap inside a frame: what the player's store wrote is committed to its file, and the
// rest of the batch goes to the store that stands in.
TEST_F(PrefsBatch, ASwapInsideABatchKeepsEachStoresWritesInItsOwnFile) {
    PrefsStore s, parked;
    ASSERT_TRUE(s.open(path_));
    parked.openInMemory();
    s.beginBatch();
    s.setInt("currentArena", 2);
    s.swap(parked);
    EXPECT_EQ(committedValue(path_, "currentArena"), "2");
    s.setInt("currentArena", 0);  // the stand-in's
    EXPECT_TRUE(s.endBatch());
    EXPECT_EQ(committedValue(path_, "currentArena"), "2");
    EXPECT_EQ(parked.getInt("currentArena"), 2);
    s.swap(parked);
    s.setInt("Income", 6);
    EXPECT_EQ(committedValue(path_, "Income"), "6") << "no batch is left open on the player's store";
}

}  // namespace
