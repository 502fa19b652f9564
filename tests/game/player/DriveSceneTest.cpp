// The drivable scene "drive", run headless by the game executable with an input
// script, asserting on the watched trace, the log and the store file it leaves.
#include "platform/prefs/PrefsStore.h"
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

using DriveRun = testing_support::GameRun;

DriveRun runDrive(const std::string& script, int frames, const std::vector<std::string>& watches) {
    return testing_support::runGame(SD_GAME_BIN, "drive",
                                    {.scene = "drive",
                                     .frames = frames,
                                     .input = std::string(SD_TEST_DIR) + "/data/" + script,
                                     .prefs = testing_support::freshTmpPath("drive", "prefs.db")},
                                    watches);
}

int countLines(const std::string& text, const std::string& line) {
    return testing_support::countLinesEndingWith(text, line);
}

constexpr const char* kPos = "/Car.position";
constexpr const char* kRot = "/Car.rotation";
constexpr const char* kSpeed = "/Car/Player_Basics.Speed";
constexpr const char* kTimer = "/Car/Player_Basics.timerBoost";
constexpr const char* kCanBoost = "/Car/Player_Basics.canBoost";
constexpr const char* kGas = "/Car/Status_Player.CurrentGas";
constexpr const char* kMoney = "/Car/Status_Player.currentPoints";
constexpr const char* kHudMoney = "/UI/Money/MoneyText/TextLabel.text";
constexpr const char* kCarMoney = "/Car/Display/Panel/MoneyText/TextLabel.text";
constexpr const char* kCarFuel = "/Car/Display/Panel/FuelText/TextLabel.text";
constexpr const char* kStick = "/Joystick/Joystick_Inputs.JoystickVec";
constexpr const char* kPack = "/Joystick/Pack.active";

TEST(DriveScene, DragRightDrivesBurnsBoostsOnceAndCoastsToRest) {
    const DriveRun r = runDrive(
        "drive_right.json", 600,
        {kPos, kRot, kSpeed, kTimer, kCanBoost, kGas, kMoney, kHudMoney, kCarMoney, kCarFuel, kStick, kPack});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.frames.size(), 600u);

    // At rest before the touch, inside the start's no-boost zone, joystick hidden, full tank.
    const size_t before = r.frameAt(0.4);
    EXPECT_EQ(r.num(before, kSpeed), 0.0);
    EXPECT_EQ(r.at(before)[kPos][0], 0.0);
    EXPECT_EQ(r.at(before)[kCanBoost], false);
    EXPECT_EQ(r.at(before)[kPack], false);
    EXPECT_EQ(r.num(before, kGas), 100.0);
    EXPECT_EQ(r.at(before)[kCarFuel], "100 / 100");

    // Held to the right: full deflection along +x, the car drives along +X at the working
    // speed, shows the joystick, and burns gasCost (5) per second.
    const size_t a = r.frameAt(1.0), b = r.frameAt(3.4);
    for (size_t f = a; f <= b; ++f) {
        ASSERT_EQ(r.at(f)[kStick], json::array({1.0, 0.0})) << "frame " << f;
        ASSERT_EQ(r.at(f)[kPack], true) << "frame " << f;
        ASSERT_NEAR(r.num(f, kSpeed), 10.0, 1e-4) << "frame " << f;
        // The wheels carry the car a few centimetres aside while it turns to +X, then it runs straight.
        ASSERT_NEAR(r.at(f)[kPos][2].get<double>(), 0.0, 0.12) << "frame " << f;
        if (r.time(f) >= 2.0) {
            ASSERT_NEAR(r.at(f)[kPos][2].get<double>(), r.at(r.frameAt(2.0))[kPos][2].get<double>(), 0.005)
                << "frame " << f;
        }
    }
    const double dt = r.time(b) - r.time(a);
    const double vx = (r.at(b)[kPos][0].get<double>() - r.at(a)[kPos][0].get<double>()) / dt;
    // The ground's friction takes a little within each step, the wheels' motor adds a little.
    EXPECT_NEAR(vx, 10.0, 0.3);
    const double burn = (r.num(a, kGas) - r.num(b, kGas)) / dt;
    EXPECT_NEAR(burn, 5.0, 0.05);
    // Out of the start zone the boost is allowed; the model has turned to the drive direction.
    EXPECT_EQ(r.at(b)[kCanBoost], true);
    EXPECT_NEAR(r.at(b)[kRot][1].get<double>(), 90.0, 1.0);

    // Release: one impulse (the charge grew over the hold), then braking only.
    size_t release = 0;
    for (size_t f = b; f <= r.frames.size() && !release; ++f)
        if (r.at(f)[kStick] == json::array({0.0, 0.0})) release = f;
    ASSERT_GT(release, 0u);
    EXPECT_EQ(r.at(release)[kPack], false);
    int jumps = 0;
    double peak = 0.0;
    for (size_t f = release; f <= r.frames.size(); ++f) {
        if (r.num(f, kSpeed) > r.num(f - 1, kSpeed) + 1.0) ++jumps;
        peak = std::max(peak, r.num(f, kSpeed));
    }
    EXPECT_EQ(jumps, 1);
    EXPECT_GT(peak, 14.0);  // 10 + 0.52 * boostForce 10 / mass 1, less a step of friction
    EXPECT_LT(peak, 15.3);
    EXPECT_EQ(r.num(r.frames.size(), kTimer), 0.5);
    EXPECT_GE(countLines(r.log, "entrei"), 300);

    // Coasting: slower every step after the peak, at rest well before the end; no fuel burnt.
    size_t peakFrame = release;
    while (r.num(peakFrame, kSpeed) < peak) ++peakFrame;
    for (size_t f = peakFrame + 1; f <= r.frames.size(); ++f)
        ASSERT_LE(r.num(f, kSpeed), r.num(f - 1, kSpeed) + 1e-6) << "frame " << f;
    const size_t rest = r.frameAt(7.0);
    EXPECT_LT(r.num(rest, kSpeed), 1e-3);
    EXPECT_EQ(r.at(rest)[kPos], r.at(r.frames.size())[kPos]);
    EXPECT_GT(r.at(rest)[kPos][0].get<double>(), 35.0);
    EXPECT_EQ(r.num(release + 2, kGas), r.num(r.frames.size(), kGas));

    // The scripted AddPoints at 4 s shows on both displays and is stored.
    size_t paid = 1;
    while (paid < r.frames.size() && r.num(paid, kMoney) == 0.0) ++paid;
    EXPECT_NEAR(r.time(paid), 4.0 + 1.0 / 60.0, 1e-3);  // the first frame starting at 4 s
    EXPECT_EQ(r.num(paid - 1, kMoney), 0.0);
    EXPECT_EQ(r.at(paid - 1)[kHudMoney], "0");
    EXPECT_EQ(r.num(paid, kMoney), 100.0);
    EXPECT_EQ(r.at(paid)[kHudMoney], "100");
    EXPECT_EQ(r.at(paid)[kCarMoney], "100");

    engine::PrefsStore store;
    ASSERT_TRUE(store.open(r.prefs));
    EXPECT_EQ(store.getFloat("playerMoney"), 100.0f);
    // The drive crossed the spawn marker at x = 16: its x and z, the car's own height.
    EXPECT_EQ(store.getFloat("spawnPointX"), 16.0f);
    EXPECT_EQ(store.getFloat("spawnPointZ"), 0.0f);
    EXPECT_NEAR(store.getFloat("spawnPointY"), 0.6f, 0.05f);
}

TEST(DriveScene, RunningDryWarnsThenShowsTheBannerAndCrawlsInReserve) {
    constexpr const char* kLow = "/UI/LowFuel.active";
    constexpr const char* kOut = "/UI/OutOfFuel.active";
    constexpr const char* kReserve = "/Car/Status_Player.isReserve";
    constexpr const char* kRunOnce = "/Car/Status_Player.runOnce";
    const DriveRun r =
        runDrive("run_dry.json", 540, {kSpeed, kGas, kLow, kOut, kReserve, kRunOnce, kCarFuel});
    ASSERT_EQ(r.status, 0) << r.err;

    // 31 units at 5 per second: into the low band (30 %) at once, dry after about 6.2 s of driving.
    const size_t low = r.frameAt(1.0);
    EXPECT_EQ(r.at(low)[kLow], true);
    EXPECT_EQ(r.at(low)[kOut], false);
    EXPECT_EQ(r.at(low)[kRunOnce], false);  // the blinking warning played once
    const size_t dry = r.frameAt(7.5);
    EXPECT_EQ(r.at(dry)[kReserve], true);
    EXPECT_EQ(r.at(dry)[kOut], true);
    EXPECT_EQ(r.at(dry)[kLow], false);
    EXPECT_NEAR(r.num(dry, kSpeed), 7.5, 1e-4);  // 75 % of the base speed
    EXPECT_LE(r.num(dry, kGas), 0.0);
    EXPECT_GT(r.num(dry, kGas), -0.2);
    EXPECT_EQ(r.at(dry)[kCarFuel], "0 / 100");
    // Released in reserve: a dead stop, no boost.
    const size_t after = r.frameAt(8.1);
    EXPECT_EQ(r.num(after, kSpeed), 0.0);
    EXPECT_EQ(countLines(r.log, "entrei"), 0);
}

TEST(DriveScene, ArrowKeysAndAControllerStickDriveThroughTheJoystickAndReleaseWithABoost) {
    const DriveRun r = runDrive("keys_and_stick.json", 420, {kPos, kSpeed, kStick, kPack, kCanBoost});
    ASSERT_EQ(r.status, 0) << r.err;
    auto jumpsBetween = [&](double t0, double t1) {
        int jumps = 0;
        for (size_t f = r.frameAt(t0) + 1; f <= r.frameAt(t1); ++f)
            if (r.num(f, kSpeed) > r.num(f - 1, kSpeed) + 1.0) ++jumps;
        return jumps;
    };
    // Right arrow held: the joystick shows, full deflection, the car drives along +X.
    const size_t k = r.frameAt(3.0);
    EXPECT_EQ(r.at(k)[kStick], json::array({1.0, 0.0}));
    EXPECT_EQ(r.at(k)[kPack], true);
    EXPECT_NEAR(r.num(k, kSpeed), 10.0, 1e-3);
    // Letting go lifts the joystick: the release boost fires once.
    EXPECT_EQ(r.at(r.frameAt(3.6))[kStick], json::array({0.0, 0.0}));
    EXPECT_EQ(r.at(r.frameAt(3.6))[kPack], false);
    EXPECT_EQ(jumpsBetween(3.4, 4.4), 1);
    const double xAfterKeys = r.at(r.frameAt(4.4))[kPos][0].get<double>();
    EXPECT_GT(xAfterKeys, 30.0);
    EXPECT_EQ(r.at(k)[kCanBoost], true);
    // The stick at 0.6 up: six tenths of the speed along +Z; the A button releases with a boost.
    const size_t s = r.frameAt(5.5);
    EXPECT_NEAR(r.at(s)[kStick][1].get<double>(), 0.6, 1e-4);
    EXPECT_NEAR(r.num(s, kSpeed), 6.0, 1e-3);
    EXPECT_GT(r.at(s)[kPos][2].get<double>(), r.at(r.frameAt(4.5))[kPos][2].get<double>() + 3.0);
    EXPECT_EQ(r.at(r.frameAt(6.1))[kStick], json::array({0.0, 0.0}));
    EXPECT_EQ(jumpsBetween(5.9, 6.9), 1);
}

}  // namespace
