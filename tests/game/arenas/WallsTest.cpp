// The main level's walls, run headless by the game executable: the car driven with the
// stick into every wall and corner of the first and the last yard stays inside them, on
// the floor (it climbs neither the walls nor what stands against them), and is never sent
// back to the spawn point; a car put down anywhere on the floor of the chain stays there.
#include "platform/prefs/PrefsStore.h"
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using testing_support::GameRun;

constexpr const char* kPos = "/Car.position";
constexpr const char* kRespawns = "/Car/FallRespawn.respawns";
constexpr double kArenaStep = 64.0;                       // arena k's floor lies around z = 64 k
constexpr double kHalfInside = 14.0;                      // the inner faces of the side walls
constexpr double kSouthInside = -15.5, kGateFace = 27.7;  // relative to the arena's base
constexpr double kRestHeight = 0.61;                      // the car's height standing on its wheels

// One hold of the stick from a place the car is put at, both relative to the yard's base.
struct Drive {
    const char* name;
    double x, z;    // where the car is put
    double sx, sy;  // the stick: x drives world x, y drives world z
    double seconds;
    char axis;     // 'x' or 'z': the wall the drive must end against; 0: none (something stands there)
    double reach;  // how far along that axis (signed: at least for a positive value, at most for a negative)
};

// Every wall and corner but the south-west one, where the shop's zone takes the car over (and
// beside the gaps the paths come in by). The car is put down facing the way it drives, clear
// of the wrecks, decoration and station of both yards.
const std::vector<Drive> kDrives = {
    {"north to the closed gate, held there", 0, 20, 0, 1, 5.0, 'z', 25.5},
    {"north-east into the north wall", 7, 21, 0.6, 0.8, 3.0, 0, 0},
    {"along the east wall into the north-east corner", 11.5, 18, 0.2, 1, 3.0, 'z', 24.5},
    {"east into the east wall", 9.5, 10, 1, 0, 3.0, 'x', 11.8},
    {"south-east into the fuel station's corner", 0, -10, 0.7071, -0.7071, 5.0, 0, 0},
    {"along the south wall to the station", 4.5, -13, 0.9, -0.45, 3.0, 0, 0},
    {"south into the south wall", 6, -8, 0, -1, 3.0, 'z', -13.3},
    {"west into the west wall", -10.5, 8.3, -1, 0, 3.0, 'x', -11.8},
    {"along the west wall into the north-west corner", -11.7, 18, -0.2, 1, 3.0, 'z', 24.5},
    {"north-west into the north wall", -5.5, 22, -0.6, 0.8, 3.0, 0, 0},
};

json setPosition(double t, double x, double y, double z) {
    return {{"time", t}, {"type", "set"}, {"path", "/Car"}, {"field", "position"}, {"value", {x, y, z}}};
}

json setHeading(double t, double sx, double sy) {
    const double yaw = std::atan2(sx, sy) * 180.0 / 3.14159265358979;
    return {
        {"time", t}, {"type", "set"}, {"path", "/Car"}, {"field", "rotation"}, {"value", {0.0, yaw, 0.0}}};
}

json stick(double t, double x, double y) {
    return {{"time", t}, {"type", "stick"}, {"x", x}, {"y", y}};
}

std::string writeScript(const std::string& name, const json& events) {
    const std::string path = testing_support::tmpPath("walls", name);
    std::ofstream(path) << events.dump(1);
    return path;
}

GameRun run(const std::string& prefs, const std::string& script, double seconds) {
    return testing_support::runGame(SD_GAME_BIN, "walls",
                                    {.scene = "arenas",
                                     .frames = static_cast<int>(seconds * 60.0) + 30,
                                     .input = script,
                                     .prefs = prefs,
                                     .seed = 5},
                                    {kPos, kRespawns});
}

struct Yard {
    const char* name;
    int arena;
};

void PrintTo(const Yard& y, std::ostream* os) {
    *os << y.name;
}

class WallsHold : public ::testing::TestWithParam<Yard> {};

TEST_P(WallsHold, EveryDriveIntoAWallOrCornerEndsAgainstItOnTheFloorInsideTheYard) {
    const Yard& yard = GetParam();
    const double base = kArenaStep * yard.arena;
    const std::string prefs = testing_support::freshTmpPath("walls", "store.db");
    if (yard.arena > 0) {
        engine::PrefsStore store;
        ASSERT_TRUE(store.open(prefs));
        store.setInt("currentArena", yard.arena);
    }
    json events = json::array();
    std::vector<double> starts;
    double t = 0.5;
    for (const Drive& d : kDrives) {
        starts.push_back(t);
        events.push_back(setHeading(t, d.sx, d.sy));
        events.push_back(setPosition(t, d.x, kRestHeight, base + d.z));
        events.push_back(stick(t + 0.05, d.sx, d.sy));
        t += d.seconds;
        events.push_back(stick(t, 0, 0));
        t += 0.2;
    }
    const GameRun r = run(prefs, writeScript("drives.json", events), t);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GE(r.time(r.frames.size()), t - 0.1);

    for (size_t i = 0; i < kDrives.size(); ++i) {
        const Drive& d = kDrives[i];
        SCOPED_TRACE(d.name);
        const size_t from = r.frameAt(starts[i] + 0.1), to = r.frameAt(starts[i] + d.seconds);
        double highest = 0.0;
        bool inside = true;
        for (size_t f = from; f <= to; ++f) {
            const json& p = r.at(f)[kPos];
            const double x = p[0].get<double>(), y = p[1].get<double>(), z = p[2].get<double>() - base;
            highest = std::max(highest, y);
            // The car's centre keeps at least the body's half width from every inner face.
            if (inside &&
                (std::abs(x) > kHalfInside - 0.7 || z < kSouthInside + 0.7 || z > kGateFace - 0.7)) {
                inside = false;
                ADD_FAILURE() << "out of the yard at " << r.time(f) << " s: " << p;
            }
        }
        EXPECT_LT(highest, kRestHeight + 0.3) << "the car climbed something";
        if (d.axis) {
            const json& end = r.at(to)[kPos];
            const double v = d.axis == 'x' ? end[0].get<double>() : end[2].get<double>() - base;
            if (d.reach > 0)
                EXPECT_GE(v, d.reach) << "did not reach the wall: " << end;
            else
                EXPECT_LE(v, d.reach) << "did not reach the wall: " << end;
        }
    }
    EXPECT_EQ(r.at(r.frames.size())[kRespawns].get<int>(), 0) << "a car on the floor was sent back";
}

INSTANTIATE_TEST_SUITE_P(Yards, WallsHold, ::testing::Values(Yard{"ScrapYard", 0}, Yard{"Stadium", 7}),
                         [](const ::testing::TestParamInfo<Yard>& info) {
                             return std::string(info.param.name);
                         });

// Put down on every yard, path and the finish yard, the car stands where it was put for
// longer than a fall takes to count, and is never sent back to the spawn point.
TEST(CampaignBounds, ACarPutDownAnywhereOnTheFloorStandsThereAndIsNeverSentBack) {
    struct Spot {
        double x, z;  // world
    };
    std::vector<Spot> spots;
    for (int k = 0; k < 8; ++k) {
        const double b = kArenaStep * k;
        // The first yard is the current one: its wrecks, decoration, station and shop stand, so
        // its spots keep clear of them; the other yards stand empty.
        const std::vector<Spot> yard =
            k == 0
                ? std::vector<Spot>{{0, 10},   {-6, 10},      {6, 10},      {13, 10},   {-13, -4}, {13, -6},
                                    {0, 25.5}, {-12.5, 25.5}, {12.5, 25.5}, {3, -13.5}, {0, -2}}
                : std::vector<Spot>{{0, 0},    {-13, -13.5}, {13, -13.5}, {-13, 25.5}, {13, 25.5},
                                    {0, 25.5}, {-7, 12},     {7, 12},     {0, -13.5}};
        for (const Spot& s : yard) spots.push_back({s.x, b + s.z});
        // Its path, clear of the next arena's trigger zone half way along it.
        for (const Spot& s : std::vector<Spot>{{-3, 31}, {0, 34.5}, {3, 44}}) spots.push_back({s.x, b + s.z});
    }
    const double finish = kArenaStep * 7 + 48;
    for (const Spot& s : std::vector<Spot>{{-8, 4}, {8, 4}, {0, 24}, {-12, 25}})
        spots.push_back({s.x, finish + s.z});

    constexpr double kStand = 0.75;  // the respawn waits 0.5 s
    json events = json::array();
    double t = 0.3;
    for (const Spot& s : spots) {
        events.push_back(setPosition(t, s.x, kRestHeight, s.z));
        t += kStand;
    }
    const std::string prefs = testing_support::freshTmpPath("walls", "store.db");
    const GameRun r = run(prefs, writeScript("spots.json", events), t);
    ASSERT_EQ(r.status, 0) << r.err;
    for (size_t i = 0; i < spots.size(); ++i) {
        const json& p = r.at(r.frameAt(0.3 + kStand * static_cast<double>(i + 1) - 0.05))[kPos];
        EXPECT_LT(std::hypot(p[0].get<double>() - spots[i].x, p[2].get<double>() - spots[i].z), 0.3)
            << "put at (" << spots[i].x << ", " << spots[i].z << "), now at " << p;
        EXPECT_NEAR(p[1].get<double>(), kRestHeight, 0.1)
            << "at (" << spots[i].x << ", " << spots[i].z << ")";
    }
    EXPECT_EQ(r.at(r.frames.size())[kRespawns].get<int>(), 0);
    EXPECT_EQ(r.countLog("back at the spawn point"), 0);
}

}  // namespace
