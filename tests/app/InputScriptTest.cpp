// Input scripts played into a world: drags make their moves frame by frame as the
// script plays, in file order with the other events, and hostile scripts are refused.
#include "app/InputScript.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Kind = engine::PointerEvent::Kind;

std::string scriptFile(const std::string& text) {
    const fs::path p = fs::path(::testing::TempDir()) /
                       (std::string("sd-script-") +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
    std::ofstream(p) << text;
    return p.string();
}

struct Seen {
    long frame;
    Kind kind;
    float x;
};

// Plays 'frames' frames of dt seconds and records the pointer events each frame applied.
std::vector<Seen> play(const std::string& text, float dt, long frames) {
    std::string err;
    app::InputScript script;
    EXPECT_TRUE(script.load(scriptFile(text), dt, err)) << err;
    engine::World world;
    std::vector<Seen> seen;
    for (long f = 1; f <= frames; ++f) {
        script.apply(world, f, world.time().time());
        world.tick(dt);
        for (const auto& e : world.system<engine::Input>().frameEvents())
            seen.push_back({f, e.kind, e.position.x});
    }
    return seen;
}

TEST(InputScript, DragMovesOncePerFrameLengthAndReleasesAtTheEnd) {
    // dt 0.1: the press at 0.1 s (frame 2), moves at 0.2, 0.3, 0.4, the release with the last move.
    auto seen = play(
        R"([ { "time": 0.1, "type": "drag", "from": [0, 0], "to": [300, 0], "duration": 0.3 } ])", 0.1f, 8);
    ASSERT_EQ(seen.size(), 5u);
    const Seen expect[] = {{2, Kind::Down, 0},
                           {3, Kind::Move, 100},
                           {4, Kind::Move, 200},
                           {5, Kind::Move, 300},
                           {5, Kind::Up, 300}};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].frame, expect[i].frame) << i;
        EXPECT_EQ(seen[i].kind, expect[i].kind) << i;
        EXPECT_NEAR(seen[i].x, expect[i].x, 1e-3) << i;
    }
}

TEST(InputScript, EventsDueTogetherRunInFileOrderAcrossDrags) {
    // A drag by frame number, kept held, then a pointer-up listed after it at the drag's end:
    // the last move comes first. A second drag starting as the first one ends presses after
    // its release.
    auto seen = play(R"([
        { "frame": 1, "type": "drag", "from": [0, 0], "to": [20, 0], "duration": 0.2, "release": false },
        { "time": 0.2, "type": "pointerUp", "x": 25, "y": 0 },
        { "time": 0.3, "type": "drag", "from": [50, 0], "to": [60, 0], "duration": 0.1 },
        { "time": 0.4, "type": "drag", "from": [70, 0], "to": [80, 0], "duration": 0 } ])",
                     0.1f, 8);
    std::vector<std::pair<Kind, float>> got;
    for (const auto& s : seen) got.push_back({s.kind, s.x});
    const std::vector<std::pair<Kind, float>> expect = {
        {Kind::Down, 0},  {Kind::Move, 10}, {Kind::Move, 20}, {Kind::Up, 25},   {Kind::Down, 50},
        {Kind::Move, 60}, {Kind::Up, 60},   {Kind::Down, 70}, {Kind::Move, 80}, {Kind::Up, 80}};
    EXPECT_EQ(got, expect);
}

TEST(InputScript, LongDragsPlayWithoutExpandingAndDurationsAreBounded) {
    // An hour-long drag at 60 frames a second: the script loads at once and moves a little each frame.
    auto seen =
        play(R"([ { "time": 0, "type": "drag", "from": [0, 0], "to": [216000, 0], "duration": 3600 } ])",
             1.0f / 60, 4);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].kind, Kind::Down);
    EXPECT_NEAR(seen[3].x, 3.0f, 1e-2);

    const struct {
        const char* what;
        std::string text;
        const char* expect;
    } bad[] = {
        {"drag too long",
         R"([ { "time": 0, "type": "drag", "from": [0, 0], "to": [1, 0], "duration": 1e7 } ])",
         "event 0: drag needs a \"duration\" from 0 to 3600 seconds"},
        {"negative drag",
         R"([ { "time": 0, "type": "drag", "from": [0, 0], "to": [1, 0], "duration": -1 } ])",
         "drag needs a \"duration\""},
        {"beyond double", R"([ { "time": 1e400, "type": "keyDown", "key": "W" } ])", "number overflow"},
        {"coordinate beyond float", R"([ { "time": 0, "type": "pointerDown", "x": 1e39, "y": 0 } ])",
         "pointerDown needs numbers \"x\" and \"y\""},
        {"deep nesting", std::string(150, '[') + std::string(150, ']'), "nesting deeper than the limit"},
    };
    for (const auto& c : bad) {
        app::InputScript script;
        std::string err;
        EXPECT_FALSE(script.load(scriptFile(c.text), 1.0f / 60, err)) << c.what;
        EXPECT_NE(err.find(c.expect), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(err.find('\n'), std::string::npos) << c.what << ": one line";
    }
}

}  // namespace
