// Stores that cannot be written (read-only, locked) load their progress and warn
// once; integers hand-edited wider than 32 bits are clamped, not wrapped.
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::PrefsStore;

class PrefsLimitsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.empty());
        engine::log::clearRecent();
    }

    // A store holding some progress, written the normal way, then closed.
    void writeProgress(int money) {
        PrefsStore s;
        ASSERT_TRUE(s.open(path_));
        s.setInt("playerMoney", money);
        s.setFloat("gas", 42.5f);
        s.setString("name", "kept");
    }
    void exec(sqlite3* db, const char* sql) {
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    // The int stored on disk, read with SQLite directly.
    long long onDisk(const char* key) {
        // Reading past PrefsStore shows what the file holds, not what the store keeps in memory.
        // The result is -1 when no row comes back, so it suits keys whose expected value is
        // something else.
        sqlite3* db = nullptr;
        sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
        long long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return v;
    }
    static int warningsWith(const std::string& text) {
        int n = 0;
        for (const auto& e : engine::log::recent())
            if (e.level >= engine::LogLevel::Warning && e.text.find(text) != std::string::npos) ++n;
        return n;
    }

    testing_support::ScratchDir scratch_{"sd-prefs-limits"};
    const std::string dir_ = scratch_.path();
    const std::string path_ = dir_ + "/prefs.db";
};

// What a run does with an unwritable store: progress read, sets kept for the run, one warning.
// Returns "" when all held, else what did not.
std::string playOnUnwritableStore(const std::string& path) {
    // Failures come back as text rather than through EXPECT because this also runs in a forked
    // child, where a recorded gtest failure would never reach the parent. The expected values are
    // those of writeProgress(250).
    PrefsStore s;
    if (s.open(path)) return "open claimed the file is writable";
    if (!s.readOnly()) return "not marked read-only";
    if (s.getInt("playerMoney") != 250)
        return "progress not loaded: " + std::to_string(s.getInt("playerMoney"));
    if (s.getFloat("gas") != 42.5f || s.getString("name") != "kept") return "float or string not loaded";
    // Five sets, 300 to 304, so a store that warned on every set would be caught by the count
    // below, and the last value must win.
    for (int i = 0; i < 5; ++i) s.setInt("playerMoney", 300 + i);
    if (s.getInt("playerMoney") != 304) return "a set does not last for the run";
    // The whole recent log is counted, which relies on SetUp having cleared it.
    int warned = 0, errors = 0;
    for (const auto& e : engine::log::recent()) {
        if (e.text.find("nothing will be saved") != std::string::npos) ++warned;
        if (e.level == engine::LogLevel::Error) ++errors;
    }
    if (warned != 1) return "warned " + std::to_string(warned) + " times";
    if (errors != 0) return "a set logged an error";
    return "";
}

TEST_F(PrefsLimitsTest, ReadOnlyStoreLoadsProgressAndWarnsOnceThatNothingIsSaved) {
    writeProgress(250);
    ::chmod(path_.c_str(), 0444);
    ::chmod(dir_.c_str(), 0555);
    std::string failed;
    if (::geteuid() == 0) {
        // Root writes any file: the store is opened by an unprivileged child instead.
        ::chmod(dir_.c_str(), 0755);
        ::chmod(path_.c_str(), 0644);
        // The modes just set let other users enter the directory, which mkdtemp creates as 0700,
        // and read the file, while only the owner may write. A child with another uid therefore
        // meets an unwritable store.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The group goes first, because after setuid the process no longer has the right to
            // change it. Exit code 3 is kept apart so the parent can skip instead of fail.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            const std::string r = playOnUnwritableStore(path_);
            if (!r.empty()) std::fprintf(stderr, "child: %s\n", r.c_str());
            ::_exit(r.empty() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot drop privileges here";
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see the child's line above";
    } else {
        failed = playOnUnwritableStore(path_);
        EXPECT_EQ(failed, "");
    }
    ::chmod(dir_.c_str(), 0755);
    // The sets reached 304 in memory, so 250 here shows that none of them got to the disk.
    EXPECT_EQ(onDisk("playerMoney"), 250) << "the file is untouched";
    EXPECT_TRUE(fs::exists(path_));
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos)
            << "a readable store is never set aside";
}

TEST_F(PrefsLimitsTest, StoreLockedByAnotherWriterLoadsProgressReadOnly) {
    writeProgress(250);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // The journal mode is stored in the file and cannot leave WAL inside a transaction, so this
    // comes before BEGIN.
    exec(other, "PRAGMA journal_mode = DELETE");
    exec(other, "BEGIN IMMEDIATE");  // holds the write lock; readers may still read
    EXPECT_EQ(playOnUnwritableStore(path_), "");
    exec(other, "ROLLBACK");
    sqlite3_close(other);
    EXPECT_EQ(onDisk("playerMoney"), 250);
    // Once the lock is gone the store opens for writing again.
    PrefsStore s;
    EXPECT_TRUE(s.open(path_));
    EXPECT_FALSE(s.readOnly());
}

TEST_F(PrefsLimitsTest, HandEditedIntegersWiderThan32BitsAreClamped) {
    writeProgress(1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    exec(db,
         "INSERT INTO prefs (key, type, value) VALUES ('up', 'int', 1099511627776), ('down', 'int', "
         "-1099511627776), "
         "('max', 'int', 2147483647), ('min', 'int', -2147483648), ('over', 'int', 2147483648), "
         "('huge', 'int', 9223372036854775807)");
    sqlite3_close(db);
    PrefsStore s;
    ASSERT_TRUE(s.open(path_));
    // 1099511627776 is 2^40, whose low 32 bits are zero, so wrapping would give 0. In the same way
    // 'over' would wrap to INT_MIN and 'huge' to -1. 'max' and 'min' sit exactly on the limits and
    // must come through unchanged.
    const struct {
        const char* key;
        int expect;
    } cases[] = {{"up", INT_MAX},  {"down", INT_MIN}, {"max", INT_MAX},
                 {"min", INT_MIN}, {"over", INT_MAX}, {"huge", INT_MAX}};
    for (const auto& c : cases) EXPECT_EQ(s.getInt(c.key), c.expect) << c.key;
}

}  // namespace
