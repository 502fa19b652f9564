// Cost of a store set against the bare SQLite work it stands for: one prepared upsert
// committed in its own transaction, on the same table, journal and sync settings
// (WAL, synchronous=NORMAL). Prints the ratio of the medians from this one run.
#include "bench/support/MedianRatio.h"
#include "platform/prefs/PrefsStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The keys a frame of play may write (money, then the spawn point).
const char* const kKeys[] = {"playerMoney", "spawnPointX", "spawnPointY", "spawnPointZ"};

// Owns a directory for one benchmark run. Declare it before whatever opens a file in it, so that
// the file is closed before the directory is removed.
class TempDir {
  public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "sd-prefs-bench-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and tmpl
        // holds the real path only afterwards.
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        path_ = tmpl;
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file() const { return path_ + "/prefs.db"; }

  private:
    std::string path_;
};

void storeSetFloat(benchmark::State& state) {
    TempDir dir;
    engine::PrefsStore store;
    if (!store.open(dir.file())) {
        state.SkipWithError("cannot open the store");
        return;
    }
    float value = 0.0f;
    unsigned i = 0;
    for (auto _ : state) {
        // The mask cycles through indices 0, 1, 2, 3 and works because kKeys has four entries. As
        // value grows by 0.5 per call, each key gets a new number every time: playerMoney receives
        // 0, 2, 4 and so on.
        store.setFloat(kKeys[i++ & 3u], value);
        value += 0.5f;
    }
}

void rawUpsert(benchmark::State& state) {
    TempDir dir;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    const std::string file = dir.file();
    // The chain stops at the first failure, leaving st null. Plain CREATE TABLE suffices because
    // the directory is new. The first four upserts insert rows; later ones take the conflict
    // branch and update them.
    bool ok =
        sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db,
                     "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; "
                     "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL "
                     "CHECK (type IN ('int', 'float', 'string')), value);",
                     nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, &st, nullptr) == SQLITE_OK;
    if (!ok) {
        state.SkipWithError("cannot set up the raw database");
        // No statement exists on this path, since preparing it is the last link of the chain, so
        // closing the connection is enough.
        sqlite3_close(db);
        return;
    }
    float value = 0.0f;
    unsigned i = 0;
    for (auto _ : state) {
        // SQLITE_STATIC tells SQLite not to copy the text, which is valid because string literals
        // live for the whole program.
        sqlite3_bind_text(st, 1, kKeys[i++ & 3u], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, "float", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 3, static_cast<double>(value));
        // No transaction is open, so SQLite commits on its own as the statement completes; that
        // commit is part of the measured time.
        if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("upsert failed");
        // A statement must be reset before it can be bound again; without this the next binds
        // would fail with SQLITE_MISUSE.
        sqlite3_reset(st);
        value += 0.5f;
    }
    // Finalize comes first, because sqlite3_close refuses with SQLITE_BUSY while a statement is
    // still open.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Both registrations use the same options and default time unit, so the medians can be divided
// directly.
BENCHMARK(storeSetFloat)->Repetitions(5)->MinTime(0.3)->ReportAggregatesOnly(true);
BENCHMARK(rawUpsert)->Repetitions(5)->MinTime(0.3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return bench::runAndPrintRatio(argc, argv, "storeSetFloat", "rawUpsert", [](double ratio) {
        std::printf("store set / raw SQLite upsert (medians): %.2fx (goal <= 1.5x)\n", ratio);
    });
}
