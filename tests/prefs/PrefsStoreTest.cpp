#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/PrefsSystem.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::PrefsStore;
using Type = engine::PrefsStore::ValueType;

// Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened reads
// as an empty string.
std::string readFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncation matters when a path is reused: no tail of a longer earlier file stays behind. The
// stream is flushed and closed on return, so the next open sees all the bytes.
void writeFile(const std::string& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Same bits, or both NaN.
bool sameFloat(float a, float b) {
    // NaN compares unequal even to itself, and its payload bits may change on the way through
    // storage, so two NaNs count as the same whatever their bits.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    // Comparing bits separates 0.0f from -0.0f, which == calls equal: their patterns are
    // 0x00000000 and 0x80000000.
    uint32_t x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return x == y;
}

class PrefsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.empty());
        engine::log::clearRecent();
    }

    // Files in the test folder whose names start with prefix.
    std::vector<std::string> filesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string name = e.path().filename().string();
            // rfind with position 0 can match at the very start and nowhere else, which makes this
            // a prefix test.
            if (name.rfind(prefix, 0) == 0) out.push_back(e.path().string());
        }
        return out;
    }

    // Both texts must be in the same entry, so two separate warnings that each name one of them do
    // not count. The level must be exactly Warning.
    bool warnedAbout(const std::string& a, const std::string& b) const {
        for (const auto& e : engine::log::recent()) {
            if (e.level == engine::LogLevel::Warning && e.text.find(a) != std::string::npos &&
                e.text.find(b) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    testing_support::ScratchDir scratch_{"sd-prefs"};
    const std::string dir_ = scratch_.path();
    const std::string path_ = dir_ + "/prefs.db";
};

// --- values ---

struct TypedValues {
    // Keys differ across the three lists because all of them go into one store, where a repeated
    // key would take the value and type of its last write.
    std::vector<std::pair<std::string, int32_t>> ints{{"zero", 0},
                                                      {"one", 1},
                                                      {"minusOne", -1},
                                                      {"max", std::numeric_limits<int32_t>::max()},
                                                      {"min", std::numeric_limits<int32_t>::min()}};
    // These are values a careless conversion would change: the sign of zero, the smallest
    // subnormal, a fraction with no short decimal form. SQLite turns a bound NaN into NULL, so
    // that case does not round-trip by itself.
    std::vector<std::pair<std::string, float>> floats{{"fzero", 0.0f},
                                                      {"fnegzero", -0.0f},
                                                      {"quarter", -0.25f},
                                                      {"fuel", 99.8f},
                                                      {"big", FLT_MAX},
                                                      {"tiny", std::numeric_limits<float>::denorm_min()},
                                                      {"third", 1.0f / 3.0f},
                                                      {"inf", std::numeric_limits<float>::infinity()},
                                                      {"ninf", -std::numeric_limits<float>::infinity()},
                                                      {"nan", std::numeric_limits<float>::quiet_NaN()}};
    std::vector<std::pair<std::string, std::string>> strings{
        {"empty", ""}, {"car", "car"}, {"quoted", "it's \"x\"; --"}, {"unicode", "ação 車 🚗"}};

    void write(PrefsStore& s) const {
        for (const auto& [k, v] : ints) s.setInt(k, v);
        for (const auto& [k, v] : floats) s.setFloat(k, v);
        for (const auto& [k, v] : strings) s.setString(k, v);
    }
    // The type is checked as well as the value because a missing key reads as zero or empty text.
    // Without it "zero", "fzero" and "empty" would pass even if they had never been stored.
    void expectIn(const PrefsStore& s) const {
        for (const auto& [k, v] : ints) {
            EXPECT_EQ(s.type(k), Type::Int) << k;
            EXPECT_EQ(s.getInt(k), v) << k;
        }
        for (const auto& [k, v] : floats) {
            EXPECT_EQ(s.type(k), Type::Float) << k;
            EXPECT_TRUE(sameFloat(s.getFloat(k), v)) << k << ": " << s.getFloat(k);
        }
        for (const auto& [k, v] : strings) {
            EXPECT_EQ(s.type(k), Type::String) << k;
            EXPECT_EQ(s.getString(k), v) << k;
        }
    }
};

TEST_F(PrefsStoreTest, TypedValuesRoundTripAndSurviveReopen) {
    TypedValues values;
    {
        // The inner block ends the first store's life before the file is opened again.
        PrefsStore s;
        ASSERT_TRUE(s.open(path_));
        values.write(s);
        values.expectIn(s);
    }
    PrefsStore s;
    ASSERT_TRUE(s.open(path_));
    // An empty path means the existing file was accepted, not moved away and replaced.
    EXPECT_TRUE(s.setAsidePath().empty());
    values.expectIn(s);
}

TEST_F(PrefsStoreTest, AbsentKeysReadAsZeroAndKeysAreCaseSensitive) {
    PrefsStore s;
    ASSERT_TRUE(s.open(path_));
    EXPECT_FALSE(s.hasKey("indexBuyCar"));
    EXPECT_EQ(s.type("indexBuyCar"), Type::None);
    EXPECT_EQ(s.getInt("indexBuyCar"), 0);
    EXPECT_EQ(s.getFloat("playerMoney"), 0.0f);
    EXPECT_EQ(s.getString("destroyed x in y"), "");

    // Income, income and incomeIndex differ only by case or by a longer tail, so a lookup that
    // folds case or matches prefixes would fail here.
    s.setInt("Income", 2);
    EXPECT_TRUE(s.hasKey("Income"));
    EXPECT_FALSE(s.hasKey("income"));
    EXPECT_FALSE(s.hasKey("incomeIndex"));
    EXPECT_EQ(s.getInt("INCOME"), 0);
    s.setInt("incomeIndex", 3);
    EXPECT_EQ(s.getInt("Income"), 2);
    EXPECT_EQ(s.getInt("incomeIndex"), 3);
}

TEST_F(PrefsStoreTest, StoredZeroCountsAsPresent) {
    PrefsStore s;
    ASSERT_TRUE(s.open(path_));
    // A stored zero and an absent key give the same answer from the getters. hasKey and type are
    // what tell them apart.
    s.setFloat("playerMoney", 0.0f);
    s.setInt("currentArena", 0);
    s.setString("destroyed Car in Arena", "");
    for (const char* k : {"playerMoney", "currentArena", "destroyed Car in Arena"})
        EXPECT_TRUE(s.hasKey(k)) << k;
    EXPECT_EQ(s.type("playerMoney"), Type::Float);
    EXPECT_EQ(s.type("currentArena"), Type::Int);
    EXPECT_EQ(s.type("destroyed Car in Arena"), Type::String);
}

TEST_F(PrefsStoreTest, LastWriteWinsWithItsType) {
    {
        PrefsStore s;
        ASSERT_TRUE(s.open(path_));
        s.setFloat("k", 1.5f);
        s.setInt("k", 3);
        EXPECT_EQ(s.type("k"), Type::Int);
        EXPECT_EQ(s.getInt("k"), 3);
        EXPECT_EQ(s.getFloat("k"), 0.0f);  // typed: an int is not read as a float

        // m passes through int 7, float 2.25, string "car" and float 4.5. After the reopen just
        // the last value and its type may remain, so the string getter must give "".
        s.setInt("m", 7);
        s.setFloat("m", 2.25f);
        EXPECT_EQ(s.getInt("m"), 0);
        s.setString("m", "car");
        s.setFloat("m", 4.5f);
        s.setInt("n", 1);
        s.setInt("n", 2);
    }
    PrefsStore s;
    ASSERT_TRUE(s.open(path_));
    EXPECT_EQ(s.getInt("k"), 3);
    EXPECT_EQ(s.type("m"), Type::Float);
    EXPECT_EQ(s.getFloat("m"), 4.5f);
    EXPECT_EQ(s.getString("m"), "");
    EXPECT_EQ(s.getInt("n"), 2);
}

TEST_F(PrefsStoreTest, KeysAreStoredVerbatim) {
    // Keys that would break string-built SQL, and keys that differ only in what an
    // escaping or trimming mistake would lose.
    const std::vector<std::string> keys = {"it's",
                                           "it''s",
                                           "a\"b",
                                           "x'); DROP TABLE prefs; --",
                                           "key; DELETE FROM prefs",
                                           "destroyed Car (1) in Arena 2",
                                           "destroyed  Car in Arena",
                                           " lead",
                                           "lead",
                                           "ação 車 🚗",
                                           "%_*?",
                                           ""};
    {
        PrefsStore s;
        ASSERT_TRUE(s.open(path_));
        // Values start at 1 because an absent key reads as 0. A lost key, or two keys merged into
        // one, then shows up as a wrong number.
        for (size_t i = 0; i < keys.size(); ++i) s.setInt(keys[i], static_cast<int32_t>(i + 1));
        s.setString("text", "'); DROP TABLE prefs; --");
    }
    PrefsStore s;
    ASSERT_TRUE(s.open(path_));
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(s.getInt(keys[i]), static_cast<int32_t>(i + 1)) << keys[i];
    EXPECT_EQ(s.getString("text"), "'); DROP TABLE prefs; --");
    // These two would be found if a quote were dropped from "it's" or trailing spaces were ignored
    // in comparisons.
    EXPECT_FALSE(s.hasKey("its"));
    EXPECT_FALSE(s.hasKey("lead "));

    // The raw table holds exactly these keys, byte for byte.
    s.close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key FROM prefs", -1, &st, nullptr), SQLITE_OK);
    std::set<std::string> stored;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // The length comes from SQLite, so the key is copied in full and not up to a terminator.
        // The copy is needed because the column pointer is valid only until the next step.
        stored.emplace(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                       static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // Comparing whole sets catches extra and altered keys as well as missing ones. "text" is added
    // because it was set outside the list.
    std::set<std::string> expected(keys.begin(), keys.end());
    expected.insert("text");
    EXPECT_EQ(stored, expected);
}

// --- durability ---

TEST_F(PrefsStoreTest, ProcessKilledRightAfterSetLosesNothing) {
    // The pipe tells the parent when the child's last set has returned. The kill then cannot land
    // in the middle of a write, which would make the expected values uncertain.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        PrefsStore s;
        if (!s.open(path_)) ::_exit(2);
        s.setFloat("playerMoney", 12.5f);
        s.setInt("indexBuyCar", 1);
        s.setInt("BuyCarPrice", 500);
        s.setString("destroyed Car in Arena", "car");
        // Fifty overwrites of one key must end at 49. Any smaller value would mean that later
        // commits were lost.
        for (int i = 0; i < 50; ++i) s.setInt("damageIndex", i);
        // playerMoney already holds 12.5, so losing this final commit would show as the old value
        // and not as an absent key.
        s.setFloat("playerMoney", 99.8f);  // the last set before the kill
        const char byte = 1;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(3);
        for (;;) ::pause();  // killed here, store still open, nothing flushed on exit
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its own write end, so if the child exits early this read returns 0 and
    // the test fails instead of hanging.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The commits were never checkpointed into the main file: they live in the log only.
    EXPECT_TRUE(fs::exists(path_ + "-wal"));

    // Opening in the parent has to recover the commits from the log the dead process left.
    PrefsStore s;
    ASSERT_TRUE(s.open(path_));
    EXPECT_TRUE(sameFloat(s.getFloat("playerMoney"), 99.8f));
    EXPECT_EQ(s.getInt("indexBuyCar"), 1);
    EXPECT_EQ(s.getInt("BuyCarPrice"), 500);
    EXPECT_EQ(s.getInt("damageIndex"), 49);
    EXPECT_EQ(s.getString("destroyed Car in Arena"), "car");
    EXPECT_TRUE(s.setAsidePath().empty());
}

// --- bad files ---

// A real store with enough rows to span several pages.
void makeStore(const std::string& path) {
    // The 400 values of 40 characters take 16,000 bytes before keys are counted, more than three
    // 4096-byte pages. Cutting or damaging the file beyond its first page therefore hits stored
    // rows.
    PrefsStore s;
    ASSERT_TRUE(s.open(path));
    for (int i = 0; i < 400; ++i) {
        s.setString("destroyed Prop" + std::to_string(i) + " in Arena", std::string(40, 'c'));
    }
}

// SQLite is used directly because PrefsStore would create its own schema. A failed ASSERT here
// leaves just this helper, so a caller that must stop has to check for the failure itself.
void makeDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// make is a plain function pointer, so the lambdas in the table cannot capture anything and
// receive the path as an argument.
struct BadFileCase {
    const char* name;
    void (*make)(const std::string& path);
};

// The cases go from files that are no database, through damaged stores, to sound databases with a
// different shape or owner. Each maker must leave its file closed at the given path.
const BadFileCase kBadFiles[] = {
    {"text", [](const std::string& p) { writeFile(p, "playerMoney=12.5\nindexBuyCar=1\n"); }},
    {"garbage bytes",
     [](const std::string& p) {
         std::string bytes(8192, '\0');
         // A fixed formula gives the same bytes on every run, so a failure can be repeated. The
         // first two are 13 and 252, which is not how an SQLite header begins.
         for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919u + 13u) & 0xff);
         writeFile(p, bytes);
     }},
    {"truncated store",
     [](const std::string& p) {
         makeStore(p);
         // The first half keeps the database header, so the file still looks like SQLite but is
         // shorter than its page count says.
         fs::resize_file(p, fs::file_size(p) / 2);
     }},
    {"damaged pages",
     [](const std::string& p) {
         makeStore(p);
         std::string bytes = readFile(p);
         // Overwriting starts at byte 4104 and stops before 12288. Page 1, with the header and
         // schema, stays whole, so a check of the header alone would not notice the damage.
         for (size_t i = 4096 + 8; i < 4096 * 3 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
         writeFile(p, bytes);
     }},
    {"other schema",
     [](const std::string& p) { makeDatabase(p, "CREATE TABLE scores(name TEXT, points INT);"); }},
    {"prefs table with other columns",
     [](const std::string& p) { makeDatabase(p, "CREATE TABLE prefs(name TEXT, data BLOB);"); }},
    {"another program's database",
     [](const std::string& p) {
         // The columns have the names a store uses, but the application id is another one.
         // Matching columns are not enough to claim a file.
         makeDatabase(
             p, "PRAGMA application_id = 42; CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT, value);");
     }},
};

TEST_F(PrefsStoreTest, BadFileIsKeptUnderNewNameAndFreshStoreStarts) {
    for (const auto& c : kBadFiles) {
        SCOPED_TRACE(c.name);
        // Starting from an empty directory keeps the previous case's store, log and set-aside file
        // out of this one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(path_);
        // A failed ASSERT inside a maker returns from the maker alone, so the loop has to stop
        // here before it tests a half-built file.
        if (HasFatalFailure()) return;
        // The bytes are taken before open(), which renames the file.
        const std::string original = readFile(path_);
        // Clearing after the file is built means the warning found below comes from opening it.
        engine::log::clearRecent();

        PrefsStore s;
        ASSERT_TRUE(s.open(path_));
        const std::string kept = s.setAsidePath();
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(kept.rfind(path_ + ".corrupt-", 0), 0u) << kept;
        EXPECT_EQ(readFile(kept), original);  // byte for byte as found
        EXPECT_TRUE(warnedAbout(path_, kept));

        // The fresh store is empty and durable.
        EXPECT_FALSE(s.hasKey("playerMoney"));
        // makeStore writes this key, so finding it would mean rows from the damaged file had
        // leaked into the fresh store.
        EXPECT_FALSE(s.hasKey("destroyed Prop1 in Arena"));
        s.setInt("indexBuyCar", 2);
        s.close();
        // The second open proves that the replacement is recognised as a proper store and is not
        // set aside in its turn.
        PrefsStore again;
        ASSERT_TRUE(again.open(path_));
        EXPECT_EQ(again.getInt("indexBuyCar"), 2);
        EXPECT_TRUE(again.setAsidePath().empty());
    }
}

TEST_F(PrefsStoreTest, EmptyFileAndEmptyDatabaseBecomeStoresInPlace) {
    writeFile(path_, "");
    {
        PrefsStore s;
        ASSERT_TRUE(s.open(path_));
        EXPECT_TRUE(s.setAsidePath().empty());
        s.setInt("a", 1);
    }
    // The first half left a real store at this path. It is removed so the second half starts from
    // a database without tables.
    fs::remove(path_);
    makeDatabase(path_, "PRAGMA user_version = 0;");
    PrefsStore s;
    ASSERT_TRUE(s.open(path_));
    EXPECT_TRUE(s.setAsidePath().empty());
    // Looking in the directory as well would reveal a set-aside file that the store did not
    // report.
    EXPECT_TRUE(filesStartingWith("prefs.db.corrupt").empty());
}

// The stamp is in UTC, so time 0 gives 19700101-000000. It has to follow the store's own naming
// pattern, or the decoys built from it would not collide with anything.
std::string stampAt(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

TEST_F(PrefsStoreTest, RepeatedBadStartsKeepEveryFile) {
    // Files already holding the names this second (and the next) would give: never replaced.
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> decoys;
    // Two stamps are covered because the clock may tick over between reading it here and opening
    // the store.
    for (std::time_t t = now; t <= now + 1; ++t) {
        decoys.push_back(path_ + ".corrupt-" + stampAt(t));
        writeFile(decoys.back(), "decoy");
    }

    const std::string first = "first bad file";
    const std::string second = "second bad file, different bytes";
    writeFile(path_, first);
    std::string keptFirst;
    {
        PrefsStore s;
        ASSERT_TRUE(s.open(path_));
        keptFirst = s.setAsidePath();
    }
    // This overwrites the fresh store made by the first start. The second start will often fall in
    // the same second, so the time stamp alone cannot keep the two names apart.
    writeFile(path_, second);
    std::string keptSecond;
    {
        PrefsStore s;
        ASSERT_TRUE(s.open(path_));
        keptSecond = s.setAsidePath();
    }
    ASSERT_FALSE(keptFirst.empty());
    ASSERT_FALSE(keptSecond.empty());
    EXPECT_NE(keptFirst, keptSecond);
    EXPECT_EQ(readFile(keptFirst), first);
    EXPECT_EQ(readFile(keptSecond), second);
    for (const auto& d : decoys) EXPECT_EQ(readFile(d), "decoy") << d;
    // Two decoys and two kept files make four. A replaced file would lower the count, and a stray
    // one would raise it.
    EXPECT_EQ(filesStartingWith("prefs.db.corrupt").size(), decoys.size() + 2);
}

TEST_F(PrefsStoreTest, BadFileMovesWithItsLogSoTheFreshStoreDoesNotReplayIt) {
    // Another program's database that died before a checkpoint: its rows live in the
    // write-ahead log beside it. The log belongs to the bad file and must travel with it;
    // left behind, it would be replayed into the fresh store.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open(path_.c_str(), &db) != SQLITE_OK) ::_exit(2);
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE scores(name TEXT, points INT);", nullptr,
                     nullptr, nullptr);
        // A hundred small commits stay well below SQLite's default automatic checkpoint of 1000
        // pages. The kill also skips the checkpoint a normal close would do, so the rows remain in
        // the log.
        for (int i = 0; i < 100; ++i)
            sqlite3_exec(db, "INSERT INTO scores VALUES ('x', 1);", nullptr, nullptr, nullptr);
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(fs::exists(path_ + "-wal"));
    // Read before open(), which is expected to move the log along with its database.
    const std::string wal = readFile(path_ + "-wal");

    PrefsStore s;
    ASSERT_TRUE(s.open(path_));
    const std::string kept = s.setAsidePath();
    ASSERT_FALSE(kept.empty());
    // SQLite finds a log by adding "-wal" to the database name, so the log must take the new name
    // too or the kept file would lose its rows.
    EXPECT_EQ(readFile(kept + "-wal"), wal);
    s.setInt("indexBuyCar", 1);
    EXPECT_EQ(s.getInt("indexBuyCar"), 1);
    s.close();

    // The kept pair still opens as the other program left it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(kept.c_str(), &db), SQLITE_OK);
    // Starting at -1 keeps a query that failed apart from one that counted no rows.
    int rows = -1;
    sqlite3_exec(
        db, "SELECT count(*) FROM scores",
        [](void* n, int, char** v, char**) {
            *static_cast<int*>(n) = std::atoi(v[0]);
            // Zero lets sqlite3_exec carry on; any other value would abort the query.
            return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(rows, 100);
}

TEST_F(PrefsStoreTest, UnusableLocationKeepsValuesInMemoryAndTouchesNothing) {
    // The store's folder would have to be where a plain file is.
    const std::string blocker = dir_ + "/saves";
    writeFile(blocker, "a file, not a folder");
    PrefsStore s;
    // A folder cannot be created beneath a plain file even by root, so this failure does not
    // depend on which user runs the tests.
    EXPECT_FALSE(s.open(blocker + "/prefs.db"));
    EXPECT_FALSE(s.isOpen());
    s.setInt("indexBuyCar", 1);
    EXPECT_EQ(s.getInt("indexBuyCar"), 1);
    EXPECT_EQ(readFile(blocker), "a file, not a folder");
}

// --- location and access ---

class ScopedEnv {
  public:
    // The environment belongs to the whole process, so the old value is saved here and put back by
    // the destructor. An empty optional means the variable was not set, which differs from being
    // set to empty text.
    explicit ScopedEnv(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    void set(const char* v) { ::setenv(name_, v, 1); }
    void unset() { ::unsetenv(name_); }

  private:
    // The pointer is kept without a copy, so the name must outlive the object; the tests pass
    // string literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(PrefsStoreTest, DefaultPathFollowsXdgDataHome) {
    ScopedEnv xdg("XDG_DATA_HOME");
    ScopedEnv home("HOME");
    home.set("/home/player");
    xdg.set("/data/xdg");
    EXPECT_EQ(PrefsStore::defaultPath(), "/data/xdg/scrapdash/prefs.db");
    xdg.set("relative/dir");  // not absolute: ignored
    EXPECT_EQ(PrefsStore::defaultPath(), "/home/player/.local/share/scrapdash/prefs.db");
    xdg.unset();
    EXPECT_EQ(PrefsStore::defaultPath(), "/home/player/.local/share/scrapdash/prefs.db");
}

TEST_F(PrefsStoreTest, OpenCreatesMissingFolders) {
    // Both xdg and scrapdash are missing under the test directory, so more than one level has to
    // be created.
    const std::string deep = dir_ + "/xdg/scrapdash/prefs.db";
    PrefsStore s;
    ASSERT_TRUE(s.open(deep));
    s.setInt("currentArena", 2);
    EXPECT_TRUE(fs::is_regular_file(deep));
    EXPECT_EQ(s.path(), deep);
}

// A store name is a file path and nothing else: names SQLite would read as "no file" or as a
// URI are files of exactly that name under the working folder, and keep progress across opens.
TEST_F(PrefsStoreTest, NamesThatLookLikeSqliteUrisArePlainFiles) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    const std::string elsewhere = dir_ + "/elsewhere";
    const std::string names[] = {":memory:", "file:x.db?mode=memory", "file:" + elsewhere + "/y.db",
                                 "file:sub/z.db?vfs=unix-none&cache=shared"};
    int value = 1;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        {
            PrefsStore s;
            ASSERT_TRUE(s.open(name));
            s.setInt("currentArena", value);
        }
        EXPECT_TRUE(fs::is_regular_file(fs::path(dir_) / name));
        PrefsStore again;
        ASSERT_TRUE(again.open(name));
        EXPECT_EQ(again.getInt("currentArena"), value);
        ++value;
    }
    // The URI's own path was never written.
    EXPECT_FALSE(fs::exists(elsewhere));
    fs::current_path(before);
}

TEST_F(PrefsStoreTest, ReachableFromTheWorld) {
    engine::World world;
    auto& prefs = world.system<engine::PrefsSystem>();
    ASSERT_TRUE(prefs.open(path_));
    prefs.setInt("currentArena", 3);
    // Asking the world again must return the same object, or callers in different places would
    // work with separate stores.
    EXPECT_EQ(&world.system<engine::PrefsSystem>(), &prefs);
    EXPECT_EQ(world.system<engine::PrefsSystem>().getInt("currentArena"), 3);
}

TEST_F(PrefsStoreTest, RunOpensNamedFileOrTheDefault) {
    engine::World world;
    auto& prefs = world.system<engine::PrefsSystem>();
    std::string error;
    EXPECT_TRUE(prefs.openForRun(path_, error));
    EXPECT_EQ(prefs.path(), path_);

    // A named file that cannot be used is an error of the command line.
    writeFile(dir_ + "/saves", "a file, not a folder");
    EXPECT_FALSE(prefs.openForRun(dir_ + "/saves/prefs.db", error));
    // The message must contain the path so that the player can see which argument was wrong.
    EXPECT_NE(error.find(dir_ + "/saves/prefs.db"), std::string::npos) << error;

    // No name: the default file under the data directory, folders created.
    ScopedEnv xdg("XDG_DATA_HOME");
    // setenv copies its argument, so passing a temporary string is fine.
    xdg.set((dir_ + "/data").c_str());
    // Cleared because the failed call above left its message here, and the check below is about
    // the next call.
    error.clear();
    EXPECT_TRUE(prefs.openForRun("", error));
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(prefs.path(), dir_ + "/data/scrapdash/prefs.db");
    EXPECT_TRUE(fs::is_regular_file(prefs.path()));
}

TEST_F(PrefsStoreTest, UnopenedStoreWorksInMemoryAndSaysSo) {
    PrefsStore s;
    s.setInt("a", 5);
    EXPECT_EQ(s.getInt("a"), 5);
    EXPECT_FALSE(s.isOpen());
    bool warned = false;
    for (const auto& e : engine::log::recent()) {
        warned =
            warned || (e.level == engine::LogLevel::Warning && e.text.find("in memory") != std::string::npos);
    }
    EXPECT_TRUE(warned);
    EXPECT_TRUE(filesStartingWith("prefs.db").empty());
}

TEST_F(PrefsStoreTest, ThrowAwayStoreStandsInWhileTheFileBackedOneWaitsUntouched) {
    {
        PrefsStore s;
        ASSERT_TRUE(s.open(path_));
        s.setFloat("playerMoney", 480.0f);
    }
    PrefsStore player;
    ASSERT_TRUE(player.open(path_));
    const std::string before = readFile(path_);
    const auto mtime = fs::last_write_time(path_);

    PrefsStore stand;
    stand.openInMemory();
    EXPECT_FALSE(stand.isOpen());
    EXPECT_FALSE(stand.hasKey("playerMoney")) << "a throw-away store starts empty";
    player.swap(stand);  // 'player' now the throw-away one, 'stand' holds the file
    player.setFloat("playerMoney", 9999.0f);
    player.setInt("Income", 7);
    EXPECT_EQ(player.eraseKeysOutsidePrefix("settings."), 2);
    player.setString("destroyed Wreck0 in Arena0", "car");
    EXPECT_EQ(stand.path(), path_);
    EXPECT_FLOAT_EQ(stand.getFloat("playerMoney"), 480.0f);

    player.swap(stand);  // back: the file's store again, as it was
    EXPECT_TRUE(player.isOpen());
    EXPECT_FLOAT_EQ(player.getFloat("playerMoney"), 480.0f);
    EXPECT_FALSE(player.hasKey("Income"));
    EXPECT_FALSE(player.hasKey("destroyed Wreck0 in Arena0"));
    EXPECT_TRUE(stand.hasKey("destroyed Wreck0 in Arena0"));
    stand.close();
    player.close();
    EXPECT_EQ(readFile(path_), before);
    EXPECT_EQ(fs::last_write_time(path_), mtime);
    // No warning about an unopened store: the throw-away one was opened on purpose.
    for (const auto& e : engine::log::recent())
        EXPECT_EQ(e.text.find("used before it was opened"), std::string::npos) << e.text;
}

// Runs a program with arguments (no shell) and returns its standard output, or nullopt when it
// could not be started.
std::optional<std::string> runProgram(const std::vector<std::string>& argv, int* exitCode) {
    // The child's standard output is tied to this pipe and read to its end. If the pipe or fork
    // fails, exitCode is left as it was; a child ended by a signal gives -1.
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        // The pointers borrow the child's own copy of argv, which lasts until execvp replaces the
        // process. The list must end with a null pointer.
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // Output is drained before waiting: a child that fills the pipe blocks until someone reads, so
    // waiting first could hang both sides. Closing the parent's write end is what lets the read
    // reach the end.
    std::string text;
    char buf[512];
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // 127 is what the child exits with when execvp returns, so a program that itself exits with
    // 127 is also reported as not started.
    if (*exitCode == 127) return std::nullopt;
    return text;
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string dirs = path;
    size_t start = 0;
    while (start <= dirs.size()) {
        // find gives npos for the last entry, and min turns that into the string's length. For
        // "/bin:/usr/bin" the entries are [0, 4) and [5, 13); start then becomes 14 and the loop
        // ends.
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string d = dirs.substr(start, end - start);
        if (!d.empty() && ::access((d + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

TEST_F(PrefsStoreTest, SqliteShellShowsTypedValues) {
    // The shell is an outside tool, so its absence skips the test and says nothing against the
    // store.
    if (!onPath("sqlite3")) GTEST_SKIP() << "the sqlite3 shell is not installed";
    {
        PrefsStore s;
        ASSERT_TRUE(s.open(path_));
        s.setFloat("playerMoney", 12.5f);
        s.setInt("indexBuyCar", 1);
        s.setString("destroyed Car in Arena", "car");
    }
    int code = -1;
    // The type column is the store's own label, while typeof shows how SQLite really holds the
    // value. Sorting by key fixes the row order, so the whole output can be compared as one
    // string.
    auto out = runProgram(
        {"sqlite3", "-readonly", path_, "SELECT key, type, typeof(value), value FROM prefs ORDER BY key;"},
        &code);
    ASSERT_TRUE(out.has_value());
    ASSERT_EQ(code, 0);
    EXPECT_EQ(*out,
              "destroyed Car in Arena|string|text|car\n"
              "indexBuyCar|int|integer|1\n"
              "playerMoney|float|real|12.5\n");
}

}  // namespace
