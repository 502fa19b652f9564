// The shell run headless in the "arenas" level as a player would use it: settings
// changed through the panel are stored under their own keys and applied at the next
// start, reset progress clears the game's keys and keeps the settings, pausing stops
// the game clock, the start screen holds the level until Play and plays the demo
// behind it when left idle, and a stage payment raises a "+$" popup while a cleared
// arena shows its gate banner and arrow.
#include "game/progress/SaveKeys.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using testing_support::GameRun;

std::string data(const std::string& file) {
    return std::string(SD_TEST_DIR) + "/data/" + file;
}

GameRun runArenas(const std::string& prefs, const std::string& input, int frames,
                  const std::vector<std::string>& watches, const std::string& extra = "") {
    return testing_support::runGame(
        SD_GAME_BIN, "shell",
        {.scene = "arenas", .frames = frames, .input = input, .prefs = prefs, .seed = 7, .extra = extra},
        watches);
}

std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr const char* kState = "/Shell/ShellFlow.state";
constexpr const char* kPos = "/Car.position";
constexpr const char* kMoney = "/Car/Status_Player.currentPoints";
constexpr const char* kArena = "/Arenas/ArenaManager.currentArena";
constexpr const char* kMusicText = "/Shell/Settings/Panel/Music/Value/TextLabel.text";
constexpr const char* kEffectsText = "/Shell/Settings/Panel/Effects/Value/TextLabel.text";
constexpr const char* kVibText = "/Shell/Settings/Panel/Vibration/Toggle/Label/TextLabel.text";

TEST(ShellScene, SettingsAreStoredUnderTheirOwnKeysAndAppliedAtTheNextStart) {
    const std::string prefs = testing_support::freshTmpPath("shell", "prefs.db");
    {
        engine::PrefsStore store;
        ASSERT_TRUE(store.open(prefs));
        store.setFloat("settings.effectsVolume", 0.5f);
    }
    GameRun first =
        runArenas(prefs, data("change_settings.json"), 40, {kState, kMusicText, kEffectsText, kVibText});
    ASSERT_EQ(first.status, 0) << first.err;
    // The panel opened on the stored values and followed every press.
    EXPECT_EQ(first.at(12)[kEffectsText], "50%");
    EXPECT_EQ(first.at(12)[kMusicText], "100%");
    EXPECT_EQ(first.at(22)[kMusicText], "80%");
    EXPECT_EQ(first.at(22)[kEffectsText], "60%");
    EXPECT_EQ(first.at(22)[kVibText], "OFF");
    EXPECT_EQ(first.at(28)[kState], "paused");
    EXPECT_EQ(first.at(35)[kState], "playing");
    {
        engine::PrefsStore store;
        ASSERT_TRUE(store.open(prefs));
        EXPECT_FLOAT_EQ(store.getFloat("settings.musicVolume"), 0.8f);
        EXPECT_FLOAT_EQ(store.getFloat("settings.effectsVolume"), 0.6f);
        EXPECT_EQ(store.type("settings.vibration"), engine::PrefsStore::ValueType::Int);
        EXPECT_EQ(store.getInt("settings.vibration"), 0);
    }
    // Next start: applied before the first frame, and the panel shows them.
    GameRun second =
        runArenas(prefs, data("open_settings.json"), 20, {kState, kMusicText, kEffectsText, kVibText});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.countLog("settings: effects 0.6, music 0.8, vibration off"), 1) << second.log;
    EXPECT_EQ(second.at(15)[kState], "paused+settings");
    EXPECT_EQ(second.at(15)[kMusicText], "80%");
    EXPECT_EQ(second.at(15)[kVibText], "OFF");
}

TEST(ShellScene, DraggingAVolumeBarSetsTheVolumeWhereTheFingerStops) {
    const std::string prefs = testing_support::freshTmpPath("shell", "prefs.db");
    const std::string musicBar = "/Shell/Settings/Panel/Music/Bar/ProgressSlider.value";
    GameRun r = runArenas(prefs, data("drag_music_bar.json"), 70, {kState, kMusicText, musicBar});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.at(14)[kState], "paused+settings");
    EXPECT_EQ(r.at(14)[kMusicText], "100%");
    // The bar follows the finger from 90 % of its length to 30 %, the label and the store with it.
    EXPECT_EQ(r.at(18)[kMusicText].get<std::string>() != "100%", true) << "the press alone moves it";
    EXPECT_EQ(r.at(35)[kMusicText], "30%");
    EXPECT_NEAR(r.num(35, musicBar.c_str()), 0.3, 1e-6);
    // A drag that starts off the bar moves nothing, wherever it goes.
    EXPECT_EQ(r.at(70)[kMusicText], "30%");
    engine::PrefsStore store;
    ASSERT_TRUE(store.open(prefs));
    EXPECT_FLOAT_EQ(store.getFloat("settings.musicVolume"), 0.3f);
    EXPECT_EQ(r.countLog("settings: effects 1, music 0.3, vibration on"), 1);
}

TEST(ShellScene, ResetProgressAfterConfirmationClearsTheGameKeysAndKeepsTheSettings) {
    const std::string prefs = testing_support::freshTmpPath("shell", "prefs.db");
    {
        engine::PrefsStore store;
        ASSERT_TRUE(store.open(prefs));
        // Every key of the registry is stored; the ones this run reads with their own values.
        for (const game::SaveKeyInfo& k : game::SaveKeys::all) {
            const std::string name(k.name);
            if (k.type == game::SaveType::Int) store.setInt(name, 1);
            if (k.type == game::SaveType::Float) store.setFloat(name, 0.6f);
        }
        store.setFloat("playerMoney", 480.0f);
        store.setInt("Income", 4);
        store.setInt("speedIndex", 2);
        store.setInt("currentArena", 1);
        store.setFloat("spawnPointZ", 54.0f);  // arena 1's start
        store.setString("destroyed Wreck0 in Arena0", "car");
        store.setInt("settings.vibration", 0);
        store.setFloat("settings.musicVolume", 0.3f);
    }
    GameRun r = runArenas(prefs, data("reset_progress.json"), 45, {kState, kMoney, kArena});
    ASSERT_EQ(r.status, 0) << r.err;
    // Stored progress in play until the confirmation; "keep" changes nothing.
    EXPECT_EQ(r.num(18, kMoney), 480.0);
    EXPECT_EQ(r.at(18)[kState], "paused+settings+confirm");
    EXPECT_EQ(r.at(23)[kState], "paused+settings");
    EXPECT_EQ(r.num(28, kMoney), 480.0);
    // After "reset" the level starts over from a fresh store: arena 0, starting money, playing.
    EXPECT_EQ(r.num(40, kMoney), 0.0);
    EXPECT_EQ(r.at(40)[kArena], 0);
    EXPECT_EQ(r.at(40)[kState], "playing");
    EXPECT_EQ(r.countLog("shell: progress reset"), 1);

    engine::PrefsStore store;
    ASSERT_TRUE(store.open(prefs));
    // Every key is gone, but the spawn point, which the level writes again as it starts over.
    for (const game::SaveKeyInfo& k : game::SaveKeys::all) {
        if (k.type == game::SaveType::String) continue;  // the destroyed-prop family, checked below
        if (k.name.rfind("spawnPoint", 0) == 0) continue;
        EXPECT_FALSE(store.hasKey(std::string(k.name))) << k.name;
    }
    if (store.hasKey("spawnPointZ")) {
        EXPECT_NEAR(store.getFloat("spawnPointZ"), -10.0f, 0.5f) << "not arena 0's start";
    }
    EXPECT_FALSE(store.hasKey("destroyed Wreck0 in Arena0"));
    EXPECT_EQ(store.getInt("settings.vibration"), 0);
    EXPECT_FLOAT_EQ(store.getFloat("settings.musicVolume"), 0.3f);
}

TEST(ShellScene, PauseStopsTheGameClockAndTheCarUntilResumed) {
    const std::string prefs = testing_support::freshTmpPath("shell", "prefs.db");
    GameRun r = runArenas(prefs, data("pause_while_driving.json"), 210, {kState, kPos});
    ASSERT_EQ(r.status, 0) << r.err;
    // Escape at 1.5 s (real time): from the next frame the clock and the car stand still.
    const size_t paused = 95, later = 145;
    EXPECT_EQ(r.at(paused)[kState], "paused");
    EXPECT_EQ(r.at(later)[kState], "paused");
    EXPECT_EQ(r.time(paused), r.time(later));
    EXPECT_EQ(r.at(paused)[kPos], r.at(later)[kPos]);
    EXPECT_GT(r.at(paused)[kPos][2].get<double>(), r.at(30)[kPos][2].get<double>() + 3.0);
    // The back key resumes: time and the drive go on from where they stopped.
    EXPECT_EQ(r.at(200)[kState], "playing");
    EXPECT_GT(r.time(200), r.time(later) + 0.5);
    EXPECT_GT(r.at(200)[kPos][2].get<double>(), r.at(later)[kPos][2].get<double>() + 3.0);
}

TEST(ShellScene, AHiddenPageComesBackOnThePauseMenu) {
    const std::string prefs = testing_support::freshTmpPath("shell", "prefs.db");
    GameRun r = runArenas(prefs, data("hide_while_driving.json"), 150, {kState, kPos});
    ASSERT_EQ(r.status, 0) << r.err;
    // Hidden at 1.5 s while the car drives: the next frame shows the pause menu, the clock and
    // the car stand still, and the key held before does not drive on.
    EXPECT_EQ(r.at(85)[kState], "playing");
    EXPECT_EQ(r.at(95)[kState], "paused");
    EXPECT_EQ(r.at(145)[kState], "paused");
    EXPECT_EQ(r.time(95), r.time(145));
    EXPECT_EQ(r.at(95)[kPos], r.at(145)[kPos]);
}

TEST(ShellScene, StartScreenHoldsTheLevelUntilPlayAndReloadsGoStraightIn) {
    const std::string prefs = testing_support::freshTmpPath("shell", "prefs.db");
    const std::string hand = "/Shell/Overlay/Hint/Hand.active";
    GameRun r = runArenas(prefs, data("start_then_reload.json"), 70,
                          {kState, "/Shell/StartScreen.active", hand}, " --start-screen");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.at(10)[kState], "start");
    EXPECT_EQ(r.at(10)["/Shell/StartScreen.active"], true);
    EXPECT_EQ(r.time(19), 0.0);  // nothing runs behind the start screen
    EXPECT_EQ(r.at(10)[hand], false) << "the drag hint waits for the level";
    EXPECT_EQ(r.at(25)[kState], "playing");
    EXPECT_EQ(r.at(25)[hand], true);
    EXPECT_GT(r.time(30), 0.0);
    // W reloads the level: it comes back playing, not on the start screen.
    EXPECT_EQ(r.at(60)[kState], "playing");
    EXPECT_EQ(r.at(60)["/Shell/StartScreen.active"], false);
    EXPECT_GT(r.time(60), r.time(30));
}

// A player's store with progress the demo must neither see nor change.
void writeProgress(const std::string& prefs) {
    std::remove(prefs.c_str());
    engine::PrefsStore store;
    ASSERT_TRUE(store.open(prefs));
    store.setFloat("playerMoney", 480.0f);
    store.setInt("Income", 3);
    store.setFloat("settings.musicVolume", 0.4f);
}

TEST(ShellScene, IdleStartScreenPlaysTheDemoOnAThrowAwayStoreAndLeavesThePlayersFileAlone) {
    // What the level itself writes on the start screen, before any demo, is the reference.
    const std::string seen = testing_support::tmpPath("shell", "seen.db");
    writeProgress(seen);
    GameRun before = runArenas(seen, "", 400, {kState}, " --start-screen");
    ASSERT_EQ(before.status, 0) << before.err;
    ASSERT_EQ(before.at(400)[kState], "start");
    const std::string prefs = testing_support::tmpPath("shell", "prefs.db");
    writeProgress(prefs);
    GameRun r = runArenas(prefs, "", 1000, {kState, kPos, kMoney}, " --start-screen");
    ASSERT_EQ(r.status, 0) << r.err;
    // Eight idle seconds on the start screen, the level frozen, on the player's progress.
    EXPECT_EQ(r.at(470)[kState], "start");
    EXPECT_EQ(r.time(470), 0.0);
    EXPECT_EQ(r.num(470, kMoney), 480.0);
    EXPECT_EQ(r.countLog("the demo plays behind it"), 1);
    // Then the level plays itself behind the start screen, from a fresh start.
    const size_t from = 520, to = 1000;
    EXPECT_EQ(r.at(from)[kState], "start+demo");
    EXPECT_EQ(r.at(to)[kState], "start+demo");
    EXPECT_LT(r.num(from, kMoney), 480.0);
    EXPECT_GT(r.time(to), r.time(from) + 7.0);
    double travelled = 0.0;
    for (size_t f = from + 1; f <= to; ++f) {
        const auto& a = r.at(f - 1)[kPos];
        const auto& b = r.at(f)[kPos];
        travelled +=
            std::hypot(b[0].get<double>() - a[0].get<double>(), b[2].get<double>() - a[2].get<double>());
    }
    EXPECT_GT(travelled, 10.0) << "the demo drives the car";
    // The run ended inside the demo: the player's file is byte for byte what the start
    // screen alone leaves.
    EXPECT_TRUE(bytesOf(prefs) == bytesOf(seen)) << "the store file changed";
    EXPECT_TRUE(bytesOf(prefs + "-wal") == bytesOf(seen + "-wal")) << "the store's log changed";
    engine::PrefsStore store;
    ASSERT_TRUE(store.open(prefs));
    EXPECT_FLOAT_EQ(store.getFloat("playerMoney"), 480.0f);
    EXPECT_FALSE(store.hasKey("shell.firstDrag")) << "the demo's drag is not the player's";
}

TEST(ShellScene, APressDuringTheDemoBringsBackThePlayersLevelOnWhatItAskedFor) {
    const std::string hint = "/Shell/Overlay/Hint.active";
    struct Case {
        const char* script;
        const char* state;  // two frames after the press
        bool clockRuns;
    } cases[] = {
        {"press_during_demo.json", "playing", true},             // a press anywhere plays
        {"settings_during_demo.json", "start+settings", false},  // on Settings: the settings
        {"escape_during_demo.json", "start", false},             // Escape: the idle start screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string prefs = testing_support::tmpPath("shell", "prefs.db");
        writeProgress(prefs);
        GameRun r = runArenas(prefs, data(c.script), 760, {kState, kMoney, hint}, " --start-screen");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.at(699)[kState], "start+demo");
        EXPECT_EQ(r.at(702)[kState], std::string(c.state));
        EXPECT_EQ(r.at(760)[kState], std::string(c.state)) << "no second demo yet, nor a stray click";
        // The player's own level: the stored money, and the first-run hint the demo's drag did not end.
        EXPECT_EQ(r.num(702, kMoney), 480.0);
        EXPECT_EQ(r.num(760, kMoney), 480.0);
        EXPECT_EQ(r.at(760)[hint], true);
        EXPECT_EQ(r.time(760) > r.time(702), c.clockRuns);
        EXPECT_EQ(r.countLog("demo over: the level is back on the player's store"), 1);
    }
}

TEST(ShellScene, StagePaymentsRaiseMoneyPopupsAndAClearedArenaShowsItsGate) {
    const std::string prefs = testing_support::freshTmpPath("shell", "prefs.db");
    {
        engine::PrefsStore store;
        ASSERT_TRUE(store.open(prefs));
        store.setInt("Income", 3);  // every stage pays 10 + 3
    }
    const std::string popups = "/Shell/Overlay/Popups/MoneyPopups.";
    const std::string gate = "/Shell/Overlay/Gate/GateBanner.";
    const std::vector<std::string> wrecks = {"/Arenas/Arena0/Props/Wreck0/Crumpler.index",
                                             "/Arenas/Arena0/Props/Wreck2/Crumpler.index",
                                             "/Arenas/Arena0/Props/Wreck6/Crumpler.index"};
    std::vector<std::string> watches = {kMoney,
                                        "/Arenas/Arena1.active",
                                        popups + "spawned",
                                        popups + "shown",
                                        popups + "lastText",
                                        gate + "bannerShown",
                                        gate + "arrowShown",
                                        gate + "target"};
    watches.insert(watches.end(), wrecks.begin(), wrecks.end());
    GameRun r =
        runArenas(prefs, std::string(SD_TEST_DIR) + "/../arenas/data/drive_first_arena.json", 1800, watches);
    ASSERT_EQ(r.status, 0) << r.err;
    auto at = [&](size_t f, const std::string& k) { return r.at(f)[k]; };

    // Every frame in which a wreck reaches a stage raises a popup of what its stages paid, in
    // 13s (stages close together merge into one sum); the coins the car drives over raise none.
    int paying = 0;
    for (size_t f = 2; f <= r.frames.size(); ++f) {
        int stages = 0;
        for (const std::string& w : wrecks) stages += at(f, w).get<int>() - at(f - 1, w).get<int>();
        const int before = at(f - 1, popups + "spawned").get<int>(),
                  now = at(f, popups + "spawned").get<int>();
        if (stages == 0) {
            EXPECT_EQ(now, before) << "a popup without a stage payment at frame " << f;
            continue;
        }
        ++paying;
        EXPECT_GE(r.num(f, kMoney) - r.num(f - 1, kMoney), 13.0 * stages) << "frame " << f;
        EXPECT_GE(at(f, popups + "shown").get<int>(), 1) << "frame " << f;
        const std::string text = at(f, popups + "lastText").get<std::string>();
        ASSERT_EQ(text.rfind("+$", 0), 0u) << text;
        const double shown = std::stod(text.substr(2));
        EXPECT_GE(shown, 13.0 * stages) << "frame " << f;
        EXPECT_EQ(std::fmod(shown, 13.0), 0.0) << text;
    }
    EXPECT_GE(paying, 3);
    const int spawned = at(r.frames.size(), popups + "spawned").get<int>();
    EXPECT_GE(spawned, 3);
    EXPECT_LE(spawned, 9);
    EXPECT_EQ(at(r.frames.size(), popups + "shown"), 0);  // each one went away

    // The gate opens: banner and arrow to Arena0's exit; the banner leaves after its time,
    // the arrow stays until the car drives into the zone and the next arena takes over.
    size_t opened = 0, switched = 0;
    for (size_t f = 1; f <= r.frames.size(); ++f) {
        if (!opened && at(f, gate + "bannerShown").get<bool>()) opened = f;
        if (!switched && at(f, "/Arenas/Arena1.active").get<bool>()) switched = f;
    }
    ASSERT_GT(opened, 0u) << "no gate banner";
    ASSERT_GT(switched, opened + 200) << "the drive reaches the zone later than the banner's 3 s";
    EXPECT_EQ(at(opened, gate + "target"), "/Arenas/Arena0");
    EXPECT_EQ(at(opened, gate + "arrowShown"), true);
    EXPECT_EQ(at(opened + 170, gate + "bannerShown"), true);
    EXPECT_EQ(at(opened + 190, gate + "bannerShown"), false);
    EXPECT_EQ(at(switched - 1, gate + "arrowShown"), true);
    EXPECT_EQ(at(switched, gate + "arrowShown"), false);
    EXPECT_EQ(at(switched, gate + "target"), "");
}

TEST(ShellScene, FirstRunHintMovesUntilTheFirstDragAndNeverShowsAgain) {
    const std::string prefs = testing_support::freshTmpPath("shell", "prefs.db");
    const std::string hint = "/Shell/Overlay/Hint", hand = "/Shell/Overlay/Hint/Hand.position";
    GameRun first = runArenas(prefs, data("first_drag.json"), 70, {hint + ".active", hand});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.at(20)[hint + ".active"], true);
    EXPECT_NE(first.at(10)[hand], first.at(25)[hand]) << "the hand drags";
    // The press alone does not end it; the drag does.
    EXPECT_EQ(first.at(33)[hint + ".active"], true);
    EXPECT_EQ(first.at(40)[hint + ".active"], false);
    GameRun second = runArenas(prefs, "", 5, {hint + ".active"});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.at(1)[hint + ".active"], false);
}

}  // namespace
