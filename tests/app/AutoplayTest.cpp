// The autoplay driver plays each level of the build list from a fresh store through the
// game executable, and must make the progress a player would; a run repeats exactly with
// the same seed.
#include "game/economy/UpgradeCatalogue.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using testing_support::GameRun;

// The figures of the summary line the driver writes at the end of a run.
struct Figures {
    bool found = false;
    int propsDestroyed = 0, upgrades = 0, arenas = 0, pickups = 0;
    double earned = 0, spent = 0, played = 0, stuck = 0;
};

Figures figures(const std::string& log) {
    Figures f;
    std::smatch m;
    static const std::regex line(
        R"(autoplay: ([0-9.]+) s played, props destroyed (\d+) \(given up \d+\), money earned (\d+), money spent (\d+), )"
        R"(upgrades bought (\d+), arenas cleared (\d+), refuels \d+, pickups (\d+), next pressed \d+, )"
        R"(time stuck ([0-9.]+) s)");
    if (!std::regex_search(log, m, line)) return f;
    f.found = true;
    f.played = std::stod(m[1]);
    f.propsDestroyed = std::stoi(m[2]);
    f.earned = std::stod(m[3]);
    f.spent = std::stod(m[4]);
    f.upgrades = std::stoi(m[5]);
    f.arenas = std::stoi(m[6]);
    f.pickups = std::stoi(m[7]);
    f.stuck = std::stod(m[8]);
    return f;
}

std::string freshStore(const std::string& name) {
    const std::string path = std::string(::testing::TempDir()) + "autoplay_" + name + ".db";
    std::remove(path.c_str());
    return path;
}

GameRun play(const std::string& scene, long frames, unsigned seed, const std::string& prefs,
             const std::vector<std::string>& watches = {}) {
    const std::string args = "--headless --autoplay --scene " + scene + " --frames " +
                             std::to_string(frames) + " --seed " + std::to_string(seed) + " --prefs " + prefs;
    // A scene file is named by its file name.
    return testing_support::runGame(SD_GAME_BIN, "autoplay_" + scene.substr(scene.rfind('/') + 1), args,
                                    watches);
}

int boughtLevels(const engine::PrefsStore& store) {
    int n = 0;
    for (const auto& track : game::UpgradeCatalogue::tracks) n += store.getInt(std::string(track.key.name));
    return n;
}

// The main level: in 80 s of play a fresh start grinds wrecks for money, spends it in the
// shop through its buttons and drives through the first gate into the next arena.
TEST(Autoplay, ArenasLevelFromAFreshStoreEarnsShopsAndPassesTheFirstGate) {
    for (unsigned seed : {1u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string prefs = freshStore("arenas_" + std::to_string(seed));
        const GameRun run = play("arenas", 4800, seed, prefs);
        ASSERT_EQ(run.status, 0) << run.err;
        const Figures f = figures(run.log);
        ASSERT_TRUE(f.found) << "no summary in the log";
        EXPECT_NEAR(f.played, 80.0, 0.1);
        EXPECT_GE(f.propsDestroyed, 3);
        EXPECT_GT(f.earned, 0.0);
        EXPECT_GE(f.upgrades, 1);
        EXPECT_GE(f.arenas, 1);

        engine::PrefsStore store;
        ASSERT_TRUE(store.open(prefs));
        EXPECT_GE(store.getInt("currentArena"), 1);
        EXPECT_GE(boughtLevels(store), f.upgrades) << "every purchase the driver counted is stored";
        // The money the driver saw come and go is what the store holds at the end.
        EXPECT_NEAR(store.getFloat("playerMoney"), f.earned - f.spent, 0.5);
    }
}

// Every level of the build list: the driver plays it from a fresh store without a fault and
// makes the progress the level offers at the start: money where there are wrecks to grind, a
// pickup taken where there are pickups. A level without a car (the engine sandbox) is waited out.
TEST(Autoplay, EveryLevelOfTheBuildListMakesTheProgressItOffers) {
    std::ifstream in(std::string(SD_CONTENT_DIR) + "/build.json");
    const nlohmann::json build = nlohmann::json::parse(in);
    ASSERT_GE(build["scenes"].size(), 1u);
    static const std::regex start(
        R"(playing with the car at \([^)]*\), (\d+) wrecks and (\d+) pickups in sight)");
    for (const auto& scene : build["scenes"]) {
        const std::string name = scene["name"].get<std::string>();
        SCOPED_TRACE(name);
        const GameRun run = play(name, 1800, 1, freshStore("level_" + name));
        ASSERT_EQ(run.status, 0) << run.err;
        const Figures f = figures(run.log);
        ASSERT_TRUE(f.found) << "no summary in the log";
        EXPECT_NEAR(f.played, 30.0, 0.1);
        std::smatch m;
        if (!std::regex_search(run.log, m, start)) {
            EXPECT_EQ(f.earned, 0.0) << "no car, yet money came in";
            continue;
        }
        if (std::stoi(m[1]) > 0) {
            EXPECT_GT(f.earned, 0.0) << "wrecks in sight, no money earned";
        }
        if (std::stoi(m[2]) > 0) {
            EXPECT_GE(f.pickups, 1) << "pickups in sight, none taken";
        }
    }
}

// In the shop the driver taps the cheapest price it can pay, and it remembers the cheapest
// price the shop showed. With money to spend, the tyre damage track stands at level 3 (a price of
// 240 and more) and every other track at 0 (60 on the car's tracks, 120 on the fuel ones). With
// nothing to spend, the car's tracks stand at level 1 and up (130 and more) and the fuel ones at
// 0 (120): the first wreck and its coins (about $70) buy nothing there.
TEST(Autoplay, TheShopsCheapestPriceIsTheOneTappedAndRemembered) {
    static const std::regex tap(R"(: tap \$(\d+) with )");
    static const std::regex closing(R"(: close the shop; cheapest price (\d+))");
    struct Case {
        float money;
        int carTracks;  // level of the damage area, speed and income tracks
        int frames;
        const std::regex* line;
        const char* expect;
        const char* what;
    } cases[] = {
        {1000.0f, 0, 480, &tap, "60", "first tap with both wheel prices affordable"},
        {0.0f, 1, 1200, &closing, "120", "cheapest price after a visit that buys nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string prefs = freshStore(c.money > 0.0f ? "cheapest_tap" : "cheapest_seen");
        {
            engine::PrefsStore store;
            ASSERT_TRUE(store.open(prefs));
            store.setInt("damageIndex", 3);
            for (const char* track : {"damageAreaIndex", "speedIndex", "incomeIndex"})
                store.setInt(track, c.carTracks);
            store.setFloat("playerMoney", c.money);
        }
        const GameRun run = play("arenas", c.frames, 1, prefs);
        ASSERT_EQ(run.status, 0) << run.err;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(run.log, m, *c.line)) << run.log;
        EXPECT_EQ(m[1], c.expect) << m[0];
    }
}

// Same seed, same run: the driver's input, and so the whole game, repeats frame by frame.
TEST(Autoplay, TheSameSeedGivesTheSameTrace) {
    const std::vector<std::string> watches = {"/Car.position", "/Car/Status_Player.currentPoints",
                                              "/Joystick/Joystick_Inputs.JoystickVec"};
    const GameRun a = play("arenas", 1500, 3, freshStore("same_a"), watches);
    const GameRun b = play("arenas", 1500, 3, freshStore("same_b"), watches);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    ASSERT_EQ(a.frames.size(), 1500u);
    ASSERT_EQ(b.frames.size(), a.frames.size());
    for (size_t f = 1; f <= a.frames.size(); ++f) ASSERT_EQ(a.at(f), b.at(f)) << "frame " << f;
    // And the driver did drive: the car moved and money came in.
    EXPECT_NE(a.at(1500)["/Car.position"], a.at(1)["/Car.position"]);
    // (money may be spent in the shop as soon as it comes in, so look at the whole run)
    double most = 0.0;
    for (size_t f = 1; f <= a.frames.size(); ++f)
        most = std::max(most, a.num(f, "/Car/Status_Player.currentPoints"));
    EXPECT_GT(most, 0.0);
}

// Where 'text' first occurs in the log at or after 'from' (npos when it does not).
size_t logAt(const GameRun& run, const std::string& text, size_t from = 0) {
    return run.log.find(text, from);
}

std::string dataScene(const char* name) {
    return std::string(SD_TEST_DIR) + "/data/" + name;
}

// The bonus courses as the win panel's button leads into them: the driver drives the first
// course to its flag and taps on, grinds the second course's wreck through its last stage
// (the wreck's own effect logs each stage it pays), drives to that flag and taps back to the
// yards; no configuration fault on the way.
TEST(Autoplay, BothBonusCoursesArePlayedToTheirFlagsAndTheirWreckPays) {
    const GameRun run = play("drive", 3600, 1, freshStore("bonus_courses"));
    ASSERT_EQ(run.status, 0) << run.err;
    const size_t drive = logAt(run, "level over: tap NEXT LEVEL");
    ASSERT_NE(drive, std::string::npos) << "the drive course's flag was not reached";
    const size_t wrecked = logAt(run, "prop stage 3", drive);
    EXPECT_NE(wrecked, std::string::npos) << "the pickups course's wreck did not pay its three stages";
    const size_t pickups = logAt(run, "level over: tap BACK TO THE YARDS", drive);
    ASSERT_NE(pickups, std::string::npos) << "the pickups course's flag was not reached";
    EXPECT_LT(wrecked, pickups);
    EXPECT_EQ(run.countLog("config: "), 0);
    EXPECT_EQ(run.countLog("[warning]"), 0);
}

// A wreck that pays nothing however it is ground is given up, and where no arena's way on
// waits for it, it stays given up: the driver goes on to the level's finish.
TEST(Autoplay, AWreckThatPaysNothingIsGivenUpForTheFinish) {
    const GameRun run = play(dataScene("autoplay_giveup.json"), 1500, 1, freshStore("give_up"));
    ASSERT_EQ(run.status, 0) << run.err;
    const size_t left = logAt(run, "Dud pays nothing, leaving it for now");
    ASSERT_NE(left, std::string::npos);
    const size_t finish = logAt(run, "level over: tap NEXT LEVEL", left);
    ASSERT_NE(finish, std::string::npos) << "the finish was not reached after giving the wreck up";
    EXPECT_EQ(run.log.substr(left, finish - left).find("grind Dud"), std::string::npos)
        << "the wreck given up was ground again";
}

// Time stuck is part of the time played, also where the car cannot move at all (a joystick
// whose touch area calls nothing) and every way the driver takes gets stuck.
TEST(Autoplay, TimeStuckIsNeverMoreThanTheTimePlayed) {
    for (const char* scene : {"autoplay_stuck.json", "autoplay_giveup.json"}) {
        SCOPED_TRACE(scene);
        const GameRun run = play(dataScene(scene), 36000, 1, freshStore(std::string("stuck_") + scene));
        ASSERT_EQ(run.status, 0) << run.err;
        const Figures f = figures(run.log);
        ASSERT_TRUE(f.found);
        EXPECT_NEAR(f.played, 600.0, 0.1);
        EXPECT_GT(f.stuck, 0.0);
        EXPECT_LE(f.stuck, f.played);
    }
}

}  // namespace

// --grind-only: the driver stays with the yard's wrecks, so a wheel grinds a prop on most
// frames; it buys nothing and does not drive on, while the grinding pays.
TEST(Autoplay, GrindOnlyKeepsAWheelInAPropForMostFrames) {
    const std::string prefs = freshStore("grind_only");
    std::vector<std::string> wheels;
    for (const char* w : {"FL", "FR", "RL", "RR"})
        wheels.push_back(std::string("/Car/Grinder") + w + "/WheelDestroy.isCol");
    const GameRun run = testing_support::runGame(
        SD_GAME_BIN, "autoplay_grind_only",
        "--headless --grind-only --scene arenas --frames 1920 --seed 1 --prefs " + prefs, wheels);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.frames.size(), 1920u);
    int grinding = 0;
    for (size_t f = 1; f <= run.frames.size(); ++f) {
        bool any = false;
        for (const auto& w : wheels) any = any || run.at(f)[w].get<bool>();
        grinding += any ? 1 : 0;
    }
    EXPECT_GT(grinding, 1920 / 2) << "frames with a wheel in a prop";
    const Figures f = figures(run.log);
    ASSERT_TRUE(f.found) << "no summary in the log";
    EXPECT_GT(f.earned, 0.0);
    EXPECT_EQ(f.spent, 0.0);
    EXPECT_EQ(f.arenas, 0);
    EXPECT_EQ(run.countLog("shop"), 0);
}
