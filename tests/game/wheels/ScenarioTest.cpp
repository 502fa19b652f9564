// Whole scenes run headless by the game executable with input scripts: the content
// scene "pickups" (coins, canister, money zone, wheels on the ground) and a small
// fuel-station scene built from the content's station template.
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

using SceneRun = testing_support::GameRun;

SceneRun runScene(const std::string& scene, const std::string& script, int frames,
                  const std::vector<std::string>& watches) {
    return testing_support::runGame(SD_GAME_BIN, "wheels",
                                    {.scene = scene,
                                     .frames = frames,
                                     .input = std::string(SD_TEST_DIR) + "/data/" + script,
                                     .prefs = testing_support::freshTmpPath("wheels", "prefs.db")},
                                    watches);
}

const std::string kStation = std::string(SD_TEST_DIR) + "/data/station.json";
constexpr const char* kGas = "/Car/Status_Player.CurrentGas";
constexpr const char* kCharging = "/Station/GasStationScript.charging";
constexpr const char* kFullLine = "test: station reports a full tank";

TEST(StationScene, DriveThroughAtFullSpeedGetsNoFuel) {
    SceneRun r =
        runScene(kStation, "station_drive_through.json", 180, {kGas, kCharging, "/Station/Lamp.active"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.frames.size(), 180u);
    size_t chargingFrames = 0;
    for (size_t f = 3; f <= r.frames.size(); ++f) {
        EXPECT_LE(r.num(f, kGas), r.num(f - 1, kGas)) << "fuel rose at frame " << f;
        if (r.at(f)[kCharging].get<bool>()) {
            ++chargingFrames;
            EXPECT_TRUE(r.at(f)["/Station/Lamp.active"].get<bool>());  // the enter hook ran
        }
    }
    EXPECT_GT(chargingFrames, 10u);  // it did pass through the station
    EXPECT_FALSE(r.at(180)[kCharging].get<bool>());
    EXPECT_FALSE(r.at(180)["/Station/Lamp.active"].get<bool>());  // the exit hook ran
    EXPECT_EQ(r.countLog(kFullLine), 0);
}

TEST(StationScene, StandingCarFillsAtTheRateAndEachVisitReportsFullOnce) {
    // Drive in and stop (1.2 s), stand until full and beyond, drive out and back in, stand again.
    SceneRun r = runScene(kStation, "station_stop.json", 660, {"/Car.position", kGas, kCharging});
    ASSERT_EQ(r.status, 0) << r.err;
    const size_t a = r.frameAt(2.0), b = r.frameAt(3.0);
    EXPECT_TRUE(r.at(a)[kCharging].get<bool>());
    EXPECT_NEAR(r.num(b, kGas) - r.num(a, kGas), 20.0, 0.5);  // 20 % of 100 per second
    EXPECT_EQ(r.num(r.frameAt(6.0), kGas), 100.0);            // full after 3.5 s, held there
    EXPECT_EQ(r.num(r.frameAt(6.9), kGas), 100.0);
    // Out of the station (z ~ 10 at 8 s) and back to a stop inside it.
    EXPECT_GT(r.at(r.frameAt(8.0))["/Car.position"][2].get<double>(), 6.0);
    EXPECT_FALSE(r.at(r.frameAt(8.0))[kCharging].get<bool>());
    EXPECT_LT(r.num(r.frameAt(9.2), kGas), 100.0);
    EXPECT_EQ(r.num(660, kGas), 100.0);
    EXPECT_EQ(r.countLog(kFullLine), 2);  // one per visit, not one per physics step
}

TEST(PickupsScene, CoinsCanisterAndMoneyZoneOnOneDriveThereAndBack) {
    // Straight ahead through three coins, a canister and the money zone, then back through the zone.
    SceneRun r = runScene(
        "pickups", "pickups_there_and_back.json", 300,
        {"/Car.position", "/Car/Status_Player.currentPoints", kGas, "/Coins/Coin1.active",
         "/Coins/Coin3.active", "/Coins/Coin4.active", "/Canister1.active",
         "/Car/Models/Model0/MeshFL.position", "/Car/Models/Model0/WheelFL/WheelCollider.motorTorque"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.frames.size(), 300u);
    const char* money = "/Car/Status_Player.currentPoints";
    // Money only ever rises in steps of a coin (5) or of the zone (50).
    double last = 0.0;
    int coinSteps = 0, zoneSteps = 0;
    for (size_t f = 1; f <= r.frames.size(); ++f) {
        const double m = r.num(f, money);
        if (m != last) {
            const double d = m - last;
            if (d == 5.0)
                ++coinSteps;
            else if (d == 50.0)
                ++zoneSteps;
            else
                ADD_FAILURE() << "money changed by " << d << " at frame " << f;
        }
        last = m;
    }
    EXPECT_EQ(coinSteps, 3);  // the three coins on the line; the side coins stay
    EXPECT_EQ(zoneSteps, 1);  // the zone pays once although the car crossed it twice
    EXPECT_EQ(r.num(300, money), 65.0);
    EXPECT_TRUE(r.at(300)["/Coins/Coin1.active"].is_null());
    EXPECT_TRUE(r.at(300)["/Coins/Coin3.active"].is_null());
    EXPECT_EQ(r.at(300)["/Coins/Coin4.active"], true);
    // The canister gives 40 % of the tank once and its collect hook removes it.
    size_t gone = 0;
    for (size_t f = 2; f <= r.frames.size() && !gone; ++f)
        if (r.at(f)["/Canister1.active"].is_null()) gone = f;
    ASSERT_GT(gone, 0u);
    EXPECT_NEAR(r.num(gone, kGas) - r.num(gone - 1, kGas), 40.0, 0.2);
    // The visible wheel rides on the ground at its radius and moves with the car.
    const auto& wheel = r.at(r.frameAt(1.5))["/Car/Models/Model0/MeshFL.position"];
    const auto& car = r.at(r.frameAt(1.5))["/Car.position"];
    EXPECT_NEAR(wheel[1].get<double>(), 0.35, 0.05);
    EXPECT_NEAR(wheel[2].get<double>() - car[2].get<double>(), 1.25, 0.05);
    EXPECT_EQ(r.num(r.frameAt(1.5), "/Car/Models/Model0/WheelFL/WheelCollider.motorTorque"), 2.0);
    // Reversed: first the joystick points behind the car (negative torque); once the car
    // has turned to the drive direction it points ahead again.
    EXPECT_NEAR(r.num(r.frameAt(2.51), "/Car/Models/Model0/WheelFL/WheelCollider.motorTorque"), -2.0, 0.1);
    EXPECT_NEAR(r.num(r.frameAt(3.5), "/Car/Models/Model0/WheelFL/WheelCollider.motorTorque"), 2.0, 0.1);
}

TEST(PickupsScene, RammingTheWreckDentsIt) {
    // Diagonally into the wreck's side, then back out.
    SceneRun r = runScene("pickups", "pickups_ram_wreck.json", 240,
                          {"/Car.position", "/Wreck/Crumpler.StructuralDamage"});
    ASSERT_EQ(r.status, 0) << r.err;
    const char* damage = "/Wreck/Crumpler.StructuralDamage";
    EXPECT_EQ(r.num(r.frameAt(1.0), damage), 0.0);                 // untouched on the way
    EXPECT_GT(r.num(r.frameAt(3.0), damage), 0.02);                // dented while the car pushes into it
    EXPECT_EQ(r.num(240, damage), r.num(r.frameAt(3.5), damage));  // and it stays dented
}

}  // namespace
