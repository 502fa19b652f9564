// Erasing keys from the store: one key, every key under a prefix, a list in one go; what
// is erased stays erased after a reopen and nothing else is touched.
#include "platform/prefs/PrefsStore.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using engine::PrefsStore;

class PrefsErase : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.empty());
        ASSERT_TRUE(store_.open(dir_ + "/prefs.db"));
        fill();
    }
    // A progress store as the game leaves it, with keys that sit close to the prefixes.
    void fill() {
        store_.setInt("currentArena", 4);
        store_.setFloat("playerMoney", 812.5f);
        store_.setInt("Income", 3);
        store_.setString("destroyed Wreck0 in Arena0", "car");
        store_.setString("destroyed Wreck7 in Arena3", "car");
        store_.setString("destroyed ônibus in Arena1", "car");
        store_.setInt("destroyed", 1);              // the prefix without its space
        store_.setString("Destroyed Van", "car");   // other case
        store_.setString("xdestroyed Van", "car");  // the prefix inside, not at the start
        store_.setFloat("spawnPointX", 1.0f);
    }
    void TearDown() override { store_.close(); }
    std::set<std::string> present(const std::vector<std::string>& keys) const {
        std::set<std::string> out;
        for (const auto& k : keys)
            if (store_.hasKey(k)) out.insert(k);
        return out;
    }
    const std::vector<std::string> all_ = {"currentArena",
                                           "playerMoney",
                                           "Income",
                                           "destroyed Wreck0 in Arena0",
                                           "destroyed Wreck7 in Arena3",
                                           "destroyed ônibus in Arena1",
                                           "destroyed",
                                           "Destroyed Van",
                                           "xdestroyed Van",
                                           "spawnPointX"};
    testing_support::ScratchDir scratch_{"sd-prefs-erase"};
    const std::string dir_ = scratch_.path();
    PrefsStore store_;
};

TEST_F(PrefsErase, PrefixRemovesExactlyTheKeysThatStartWithItsBytes) {
    struct Case {
        std::string prefix;
        int erased;
        std::set<std::string> gone;
    };
    const std::vector<Case> cases = {
        {"destroyed ",
         3,
         {"destroyed Wreck0 in Arena0", "destroyed Wreck7 in Arena3", "destroyed ônibus in Arena1"}},
        {"destroyed \xC3", 1, {"destroyed ônibus in Arena1"}},  // half of a two-byte letter still matches
        {"destroyed Wreck0 in Arena0", 1, {"destroyed Wreck0 in Arena0"}},  // the whole key
        {"destroyed Wreck0 in Arena0 ", 0, {}},                             // longer than any key
        {"DESTROYED ", 0, {}},
        {"%", 0, {}},  // no pattern characters
        {"_", 0, {}},
    };
    for (const Case& c : cases) {
        store_.eraseKeysWithPrefix("");
        fill();
        EXPECT_EQ(store_.eraseKeysWithPrefix(c.prefix), c.erased) << c.prefix;
        std::set<std::string> expected;
        for (const auto& k : all_)
            if (!c.gone.count(k)) expected.insert(k);
        EXPECT_EQ(present(all_), expected) << c.prefix;
    }
}

TEST_F(PrefsErase, OutsidePrefixKeepsOnlyTheKeysUnderIt) {
    store_.setFloat("settings.musicVolume", 0.4f);
    store_.setInt("settings.vibration", 0);
    store_.setInt("settings", 2);            // the prefix without its dot is outside it
    store_.setInt("Settings.vibration", 1);  // other case
    EXPECT_EQ(store_.eraseKeysOutsidePrefix("settings."), static_cast<int>(all_.size()) + 2);
    EXPECT_TRUE(present(all_).empty());
    EXPECT_FALSE(store_.hasKey("settings"));
    EXPECT_FALSE(store_.hasKey("Settings.vibration"));
    store_.close();
    ASSERT_TRUE(store_.open(dir_ + "/prefs.db"));
    EXPECT_FLOAT_EQ(store_.getFloat("settings.musicVolume"), 0.4f);
    EXPECT_TRUE(store_.hasKey("settings.vibration"));
    EXPECT_EQ(store_.eraseKeysOutsidePrefix("settings."), 0);
}

TEST_F(PrefsErase, EmptyPrefixClearsTheStore) {
    EXPECT_EQ(store_.eraseKeysWithPrefix(""), static_cast<int>(all_.size()));
    EXPECT_TRUE(present(all_).empty());
    store_.setInt("currentArena", 1);  // the store goes on working
    EXPECT_EQ(store_.getInt("currentArena"), 1);
}

TEST_F(PrefsErase, SingleKeysAndListsAndTheyStayErasedAfterReopen) {
    EXPECT_EQ(store_.eraseKey("currentArena"), 1);
    EXPECT_EQ(store_.eraseKey("currentArena"), 0) << "already gone";
    EXPECT_EQ(store_.eraseKey("absent"), 0);
    EXPECT_EQ(store_.getInt("currentArena"), 0) << "an erased integer reads as absent";

    const std::vector<std::string> list = {"spawnPointX", "absent", "Income", "Income"};
    EXPECT_EQ(store_.eraseKeys(list), 2);
    EXPECT_EQ(store_.eraseKeys({}), 0);

    store_.close();
    ASSERT_TRUE(store_.open(dir_ + "/prefs.db"));
    for (const char* k : {"currentArena", "spawnPointX", "Income"}) EXPECT_FALSE(store_.hasKey(k)) << k;
    EXPECT_FLOAT_EQ(store_.getFloat("playerMoney"), 812.5f);
    EXPECT_EQ(store_.getString("destroyed Wreck0 in Arena0"), "car");
    // An erased key can be written again with any type.
    store_.setString("currentArena", "x");
    EXPECT_EQ(store_.type("currentArena"), PrefsStore::ValueType::String);
}

TEST_F(PrefsErase, InMemoryStoreErasesToo) {
    PrefsStore mem;  // never opened: keeps values in memory
    mem.setInt("a", 1);
    mem.setInt("ab", 2);
    mem.setInt("b", 3);
    EXPECT_EQ(mem.eraseKeysWithPrefix("a"), 2);
    EXPECT_FALSE(mem.hasKey("ab"));
    EXPECT_EQ(mem.getInt("b"), 3);
}

}  // namespace
