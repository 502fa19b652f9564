// A UI scene from JSON: in-process (fields, names and load errors) and through
// the headless runner with an input script (pointer events, clicks by path,
// scripted calls), as a player's session would be replayed.
#include "game/registry/AllComponents.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TestComponents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace engine;

namespace {

const std::string kData = std::string(SD_TEST_DIR) + "/data/";

struct UiScene : ::testing::Test {
    World world;
    void SetUp() override {
        game::registerAllComponents();
        testing_support::registerTestComponents();
    }
};

TEST_F(UiScene, LoadsWidgetsByTheirSceneNames) {
    std::string err;
    ASSERT_TRUE(SceneLoader::loadScene(world, kData + "ui_scene.json", err)) << err;
    auto* slider = world.find("/UI/Fuel")->getComponent<ProgressSlider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 100.0f);  // 250 clamped to the scene's maximum
    auto* locked = world.find("/UI/LockedButton")->getComponent<Button>();
    EXPECT_FALSE(locked->interactable());
    auto* label = world.find("/UI/Buy/Label")->getComponent<TextLabel>();
    EXPECT_EQ(label->text, "Comprar já");
    EXPECT_TRUE(label->bold);
    EXPECT_EQ(world.find("/UI/Pips/P1")->getComponent<Image>()->shape, ImageShape::Ring);
    EXPECT_EQ(world.find("/UI/Pips")->getComponent<HorizontalLayoutGroup>()->childAlignment, UiAlign::Left);
    // Laid out by the time the scene has started: the pips sit in a row at the row's left.
    LayoutRect p0, p1;
    UiSystem& ui = world.system<UiSystem>();
    ASSERT_TRUE(ui.screenRect(*world.find("/UI/Pips/P0"), p0));
    ASSERT_TRUE(ui.screenRect(*world.find("/UI/Pips/P1"), p1));
    EXPECT_NEAR(p0.min.x, 120.0f, 1e-3f);  // row 600 units wide at the centre: 120..420 px
    EXPECT_NEAR(p1.min.x - p0.min.x, 35.0f, 1e-3f);
}

TEST_F(UiScene, BadWidgetValuesAreLoadErrorsNamingTheField) {
    struct Case {
        const char* component;
        const char* want;
    } cases[] = {
        {R"({ "type": "TextLabel", "alignment": "Sideways" })", "alignment"},
        {R"({ "type": "Image", "shape": "Star" })", "image shape"},
        {R"({ "type": "Canvas", "renderMode": 1 })", "canvas mode"},
        {R"({ "type": "Button", "onClick": [ { "target": "/Nowhere", "call": "Ping" } ] })", "/Nowhere"},
    };
    for (const auto& c : cases) {
        std::string doc = std::string(R"({ "name": "Bad", "objects": [ { "name": "O", "components": [ )") +
                          c.component + " ] } ] }";
        std::string err;
        EXPECT_FALSE(SceneLoader::loadSceneText(world, doc, "bad.json", err)) << c.component;
        EXPECT_NE(err.find(c.want), std::string::npos) << err;
        EXPECT_NE(err.find("bad.json"), std::string::npos) << err;
    }
}

std::vector<nlohmann::json> runScenario(const std::string& name, const std::string& args) {
    const std::string dir = ::testing::TempDir();
    const std::string trace = dir + "ui_" + name + ".jsonl", err = dir + "ui_" + name + ".err";
    const std::string cmd = std::string(SD_TESTBED_BIN) + " --headless --prefs " + dir + "ui_" + name +
                            ".db --trace " + trace + " " + args + " 2>" + err + " >/dev/null";
    const int rc = std::system(cmd.c_str());
    std::ifstream e(err);
    std::stringstream es;
    es << e.rdbuf();
    EXPECT_EQ(rc, 0) << es.str();
    std::vector<nlohmann::json> lines;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(UiScenario, InputScriptDrivesButtonsPointerAreaAndSlider) {
    auto lines =
        runScenario("script", "--scene " + kData + "ui_scene.json --frames 60 --input " + kData +
                                  "ui_input.json --watch /Hud/TestSpy.pings /Locked/TestSpy.pings "
                                  "/Down/TestSpy.pings /Drag/TestSpy.pings /Up/TestSpy.pings "
                                  "/UI/Fuel/ProgressSlider.value /UI/LockedButton/Button.interactable "
                                  "/Badge.active /FX/FeedbackSequence.isPlaying");
    ASSERT_EQ(lines.size(), 60u);
    auto at = [&](int frame, const char* key) {
        return lines[static_cast<size_t>(frame - 1)]["values"][key];
    };
    // A press on the Buy button, released over it a frame later: one click.
    EXPECT_EQ(at(5, "/Hud/TestSpy.pings"), 0);
    EXPECT_EQ(at(6, "/Hud/TestSpy.pings"), 1);
    // The click also played a feedback sequence that shows /Badge 0.2 s later.
    EXPECT_EQ(at(5, "/FX/FeedbackSequence.isPlaying"), false);
    EXPECT_EQ(at(6, "/FX/FeedbackSequence.isPlaying"), true);
    EXPECT_EQ(at(8, "/Badge.active"), false);
    // A click by path presses the button's centre (and restarts the sequence).
    EXPECT_EQ(at(10, "/Hud/TestSpy.pings"), 2);
    EXPECT_EQ(at(20, "/Badge.active"), false);
    EXPECT_EQ(at(24, "/Badge.active"), true);
    EXPECT_EQ(at(24, "/FX/FeedbackSequence.isPlaying"), false);
    // The locked button ignores clicks until a scripted call makes it interactable.
    EXPECT_EQ(at(13, "/Locked/TestSpy.pings"), 0);
    EXPECT_EQ(at(14, "/UI/LockedButton/Button.interactable"), true);
    EXPECT_EQ(at(16, "/Locked/TestSpy.pings"), 1);
    // The drag on the lower half: one down, drags every frame of it, one up.
    EXPECT_EQ(at(19, "/Down/TestSpy.pings"), 0);
    EXPECT_EQ(at(20, "/Down/TestSpy.pings"), 1);
    EXPECT_EQ(at(20, "/Up/TestSpy.pings"), 0);
    const int drags = at(39, "/Drag/TestSpy.pings").get<int>();
    EXPECT_GE(drags, 10);
    EXPECT_LE(drags, 16);
    EXPECT_EQ(at(39, "/Up/TestSpy.pings"), 1);
    EXPECT_EQ(at(39, "/Hud/TestSpy.pings"), 2);  // the drag never reached the button
    // Slider values from the script are clamped.
    EXPECT_EQ(at(39, "/UI/Fuel/ProgressSlider.value"), 100.0);
    EXPECT_EQ(at(40, "/UI/Fuel/ProgressSlider.value"), 0.0);
    EXPECT_EQ(at(41, "/UI/Fuel/ProgressSlider.value"), 40.0);
}

}  // namespace
