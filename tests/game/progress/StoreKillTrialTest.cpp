// Kill trials of the actions that save several keys at once: the game is played to the frame
// of an action and killed (SIGKILL, from a preloaded shim) right after each store write of that
// frame; the store the next start finds must be the store from before the action or the one
// from after it, never one in between (money gone and no car, half the levels reset...).
//
// "Before" and "after" are the stores that runs stopped at the frame before and at the frame
// of the action leave (the runs are repeatable), and the shim's counts of those runs give the
// writes that belong to the action's frame.
#include "game/economy/UpgradeCatalogue.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every row, in key order: what a restarted game reads.
std::string dump(const std::string& file) {
    {
        // The game's own open first: it replays the write-ahead log a kill left and checks the file.
        engine::PrefsStore store;
        if (!store.open(file) || !store.setAsidePath().empty()) return "<not a usable store>";
    }
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, type, quote(value) FROM prefs ORDER BY key", -1, &st,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < 3; ++c)
                    out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c))) +
                           (c == 2 ? "\n" : "|");
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

int lineCount(const std::string& file) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

struct Action {
    const char* what;
    int frame;  // the frame whose input or play runs it
};

struct Trial {
    const char* name;
    const char* script;  // under data/
    std::function<void(engine::PrefsStore&)> seed;
    std::vector<Action> actions;
};

// The shop in the arenas scene, reached by driving in: each upgrade track's buy button once.
Trial upgrades() {
    return {"upgrades",
            "shop_every_purchase.json",
            [](engine::PrefsStore& s) {
                s.setFloat("playerMoney", 20000.0f);
                s.setInt("Income", 4);
                s.setInt("fuelConsumeIndex", 2);
            },
            {{"tyre damage level", 215},
             {"tyre area level", 220},
             {"speed level", 230},
             {"income level (and its bonus)", 235},
             {"fuel capacity level", 245},
             {"fuel consumption level", 250}}};
}

// The next car, offered once the four tyre and body tracks are finished.
Trial newCar() {
    return {"new_car",
            "shop_new_car.json",
            [](engine::PrefsStore& s) {
                for (const auto& track : game::UpgradeCatalogue::tracks)
                    if (!track.fuel()) s.setInt(std::string(track.key.name), track.maxLevel);
                s.setInt("fuelCapacityIndex", 3);
                s.setFloat("playerMoney", 1000.0f);
            },
            {{"new car", 215}}};
}

// The win panel's next round: the wrecks' records and the arena index go, and the level reloads.
Trial nextRound() {
    return {"next_round",
            "next_round.json",
            [](engine::PrefsStore& s) {
                s.setInt("currentArena", 7);
                s.setFloat("playerMoney", 2500.0f);
                s.setString("destroyed Wreck2 in Arena0", "car");
                s.setString("destroyed Wreck5 in Arena6", "car");
                s.setString("destroyed Wreck1 in Arena3", "car");
            },
            {{"next round", 90}}};
}

// Reset progress behind its confirmation: every key but the settings, and the level starts over.
Trial resetProgress() {
    return {"reset",
            "reset_progress.json",
            [](engine::PrefsStore& s) {
                s.setFloat("playerMoney", 480.0f);
                s.setInt("Income", 4);
                s.setInt("speedIndex", 2);
                s.setInt("currentArena", 1);
                s.setString("destroyed Wreck0 in Arena0", "car");
                s.setFloat("settings.musicVolume", 0.3f);
            },
            {{"reset progress", 30}}};
}

struct Figures {
    int actions = 0, killPoints = 0, storesChecked = 0, between = 0;
};

class StoreKillTrial : public ::testing::Test {
  protected:
    // Runs the game on a fresh copy of the seed store up to 'frames', with the shim preloaded
    // (counting into 'writes'; killing after write 'killAt' when it is above 0). Returns the store.
    std::string play(const Trial& t, const std::string& tag, int frames, const std::string& writes,
                     int killAt) {
        const std::string store = testing_support::tmpPath(t.name, tag + ".db");
        for (const char* s : {"", "-wal", "-shm"}) fs::remove(store + s);
        fs::copy_file(seed_, store);
        fs::remove(writes);
        std::string env = "SDL_VIDEODRIVER=offscreen LD_PRELOAD=" + std::string(SD_KILL_SHIM) +
                          " SD_STORE_WRITES=" + writes +
                          " ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0:detect_leaks=0";
        if (killAt > 0) env += " SD_KILL_AFTER_WRITE=" + std::to_string(killAt);
        const testing_support::GameRun r =
            testing_support::runGame(env + " " + SD_GAME_BIN, std::string(t.name) + "_" + tag,
                                     {.scene = "arenas",
                                      .frames = frames,
                                      .input = std::string(SD_TEST_DIR) + "/data/" + t.script,
                                      .prefs = store,
                                      .seed = 3},
                                     {});
        if (killAt > 0) {
            EXPECT_NE(r.status, 0) << t.name << " " << tag << ": the run should have been killed";
        } else {
            EXPECT_EQ(r.status, 0) << t.name << " " << tag << ": " << r.err;
        }
        return store;
    }

    void runTrial(const Trial& t) {
        SCOPED_TRACE(t.name);
        seed_ = testing_support::freshTmpPath(t.name, "seed.db");
        {
            engine::PrefsStore s;
            ASSERT_TRUE(s.open(seed_));
            t.seed(s);
        }
        for (const Action& a : t.actions) {
            SCOPED_TRACE(a.what);
            const std::string tag = "f" + std::to_string(a.frame);
            const std::string wBefore = testing_support::tmpPath(t.name, tag + "_before.txt");
            const std::string wAfter = testing_support::tmpPath(t.name, tag + "_after.txt");
            const std::string before = dump(play(t, tag + "_before", a.frame - 1, wBefore, 0));
            const std::string after = dump(play(t, tag + "_after", a.frame, wAfter, 0));
            ASSERT_NE(before, after) << "the action saved nothing: " << after;
            const int first = lineCount(wBefore) + 1, last = lineCount(wAfter);
            ASSERT_LE(first, last);
            ++figures_.actions;

            // Kill points in parallel, a few at a time: each is a short run of its own.
            constexpr int kAtOnce = 4;
            std::vector<std::future<std::string>> kills;
            auto launch = [&](int n) {
                kills.push_back(std::async(std::launch::async, [&, n] {
                    const std::string k = tag + "_kill" + std::to_string(n);
                    return dump(play(t, k, a.frame, testing_support::tmpPath(t.name, k + ".txt"), n));
                }));
            };
            for (int n = first; n <= last && n < first + kAtOnce; ++n) launch(n);
            for (int n = first; n <= last; ++n) {
                const std::string got = kills[static_cast<size_t>(n - first)].get();
                if (n + kAtOnce <= last) launch(n + kAtOnce);
                ++figures_.killPoints;
                ++figures_.storesChecked;
                if (got != before && got != after) {
                    ++figures_.between;
                    ADD_FAILURE() << "killed after write " << n << " (" << n - first + 1 << " of "
                                  << last - first + 1 << " in the frame): the store is neither before nor "
                                  << "after the action\n--- before\n"
                                  << before << "--- after\n"
                                  << after << "--- found\n"
                                  << got;
                }
            }
        }
    }

    std::string seed_;
    Figures figures_;
};

TEST_F(StoreKillTrial, EveryMultiKeyActionLeavesTheStoreBeforeOrAfterItWhereverTheProcessIsKilled) {
    const auto start = std::chrono::steady_clock::now();
    for (const Trial& t : {upgrades(), newCar(), nextRound(), resetProgress()}) runTrial(t);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("kill trial: %d actions, %d kill points, %d stores checked, %d between (%.1f s)\n",
                figures_.actions, figures_.killPoints, figures_.storesChecked, figures_.between, seconds);
    EXPECT_EQ(figures_.between, 0);
}

}  // namespace
