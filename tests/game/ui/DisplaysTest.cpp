// The player's stat displays: texts and bars of the screen HUD (Ui_General) and
// the on-car display (UI_Personal), group flags and hooks, facing the camera.
#include "game/registry/AllComponents.h"
#include "game/ui/UI_Personal.h"
#include "platform/scene/SceneLoader.h"
#include "tests/game/player/CarRig.h"

#include <gtest/gtest.h>

namespace game::test {
namespace {

struct FuelTextCase {
    float gas;
    float current;
    const char* general;   // Ui_General: general number text
    const char* personal;  // UI_Personal: rounded fuel " / " rounded tank
};

TEST(StatDisplays, FuelTexts) {
    const FuelTextCase cases[] = {
        {100.0f, 48.0f, "48", "48 / 100"},
        {100.0f, 99.8f, "99.8", "100 / 100"},
        {100.0f, 48.5f, "48.5", "48 / 100"},  // halves to even
        {100.0f, 49.5f, "49.5", "50 / 100"},
        {100.0f, -0.1f, "-0.1", "0 / 100"},  // consumption overshoot below 0
        {150.0f, 12.25f, "12.25", "12 / 150"},
        {100.0f, 130.0f, "130", "130 / 100"},  // overfull after a canister
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.personal);
        CarRig rig(c.gas);
        rig.start();
        rig.stat->CurrentGas = c.current;
        rig.general->attUI();
        rig.personal->attUI();
        EXPECT_EQ(rig.hudFuelText->text, c.general);
        EXPECT_EQ(rig.carFuelText->text, c.personal);
        // Only the on-car bar takes its maximum from the tank; the HUD bar keeps its own range.
        EXPECT_EQ(rig.carFuelBar->maxValue(), c.gas);
        EXPECT_EQ(rig.hudFuelBar->maxValue(), 1.0f);
    }
}

TEST(StatDisplays, StartShowsTheFullTank) {
    CarRig rig(100.0f, 12.5f);
    rig.start();
    EXPECT_EQ(rig.carFuelText->text, "100 / 100");
    EXPECT_EQ(rig.carFuelBar->value(), 100.0f);
    EXPECT_EQ(rig.hudFuelText->text, "100");
    EXPECT_EQ(rig.hudMoneyText->text, "12.5");
    EXPECT_EQ(rig.carMoneyText->text, "12.5");
    EXPECT_EQ(rig.hudLevelText->text, "1");
}

TEST(StatDisplays, MoneyTexts) {
    struct Case {
        float money;
        const char* text;
    };
    const Case cases[] = {
        {12.5f, "12.5"}, {1250.0f, "1250"}, {0.0f, "0"}, {-7.5f, "-7.5"}, {12345678.0f, "1.234568E+07"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CarRig rig(100.0f, c.money);
        rig.start();
        EXPECT_EQ(rig.hudMoneyText->text, c.text);
        EXPECT_EQ(rig.carMoneyText->text, c.text);
    }
}

TEST(StatDisplays, TankUpgradeRescalesThePersonalBarAtOnce) {
    CarRig rig(100.0f);
    rig.start();
    rig.stat->CurrentGas = 60.0f;
    rig.stat->Gas = 150.0f;  // a fuel-capacity purchase refreshes UI_Personal
    rig.personal->attUI();
    EXPECT_EQ(rig.carFuelBar->maxValue(), 150.0f);
    EXPECT_EQ(rig.carFuelBar->value(), 60.0f);
    EXPECT_EQ(rig.carFuelText->text, "60 / 150");
}

TEST(StatDisplays, GroupFlagsGateWidgetsAndHooks) {
    CarRig rig;
    rig.start();
    int life = 0, points = 0, level = 0;
    counting(rig.general->lifeFeel, life);
    counting(rig.general->pointsFeel, points);
    counting(rig.general->levelFeel, level);
    // Points off: its label is left as it was and its hook stays quiet.
    rig.general->Points = false;
    rig.hudMoneyText->setText("untouched");
    // Level on without any widget: the hook still fires.
    rig.general->textForLevel = nullptr;
    rig.stat->CurrentGas = 42.0f;
    rig.general->attUI();
    EXPECT_EQ(rig.hudFuelText->text, "42");
    EXPECT_EQ(rig.hudMoneyText->text, "untouched");
    EXPECT_EQ(life, 1);
    EXPECT_EQ(points, 0);
    EXPECT_EQ(level, 1);
}

TEST(StatDisplays, RefreshesComeInOrderAroundAChange) {
    // Start-up refreshes the car's display first; later changes the HUD first.
    CarRig rig;
    std::vector<std::string> order;
    rig.general->lifeFeel.addListener([&] { order.push_back("general"); });
    rig.personal->lifeFeel.addListener([&] { order.push_back("personal"); });
    rig.start();
    rig.stat->GasConsume(5.0f);
    const std::vector<std::string> expected = {"personal", "general", "general", "personal"};
    EXPECT_EQ(order, expected);
}

TEST(StatDisplays, PanelsFaceTheCamera) {
    CarRig rig;
    engine::GameObject* cam = rig.world.createObject("Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition(engine::Vector3(0.0f, 10.0f, -10.0f));
    engine::GameObject* panel = rig.world.createObject("Panel", rig.car);
    panel->transform().setLocalPosition(engine::Vector3(0.0f, 2.0f, 0.0f));
    rig.personal->myUI = panel;
    rig.personal->lookatscreen = true;
    rig.start();
    rig.world.tick(0.02f);
    const engine::Vector3 toCam = (cam->transform().position() - panel->transform().position()).normalized();
    EXPECT_GT(engine::Vector3::dot(panel->transform().forward(), toCam), 0.9999f);
    // Off: the panel is left alone.
    rig.personal->lookatscreen = false;
    panel->transform().setRotation(engine::Quaternion::identity());
    rig.world.tick(0.02f);
    EXPECT_EQ(panel->transform().rotation(), engine::Quaternion::identity());
}

}  // namespace
TEST(StatDisplays, FuelHooksLoadByTheirPropertyNames) {
    game::registerAllComponents();
    engine::World world;
    std::string err;
    ASSERT_TRUE(engine::SceneLoader::loadSceneText(world, R"({ "name": "Hooks", "objects": [
        { "name": "Out", "active": false }, { "name": "Low", "active": false }, { "name": "Scale", "active": false },
        { "name": "Car", "tag": "Player", "components": [ { "type": "UI_Personal",
          "OutOfGasUI": [ { "target": "/Out", "call": "SetActive", "arg": true } ],
          "ThirdPercentOutOfGasUI": [ { "target": "/Low", "call": "SetActive", "arg": true } ],
          "ThirdPercentOutOfGasUISCALE": [ { "target": "/Scale", "call": "SetActive", "arg": true } ] } ] } ] })",
                                                   "hooks.json", err))
        << err;
    auto* personal = world.find("/Car")->getComponent<UI_Personal>();
    // Each name reaches its own hook.
    personal->ThirdPercentOutOfGasUISCALE().invoke();
    EXPECT_TRUE(world.find("/Scale")->activeSelf());
    EXPECT_FALSE(world.find("/Low")->activeSelf() || world.find("/Out")->activeSelf());
    personal->ThirdPercentOutOfGasUI().invoke();
    EXPECT_TRUE(world.find("/Low")->activeSelf());
    EXPECT_FALSE(world.find("/Out")->activeSelf());
    personal->OutOfGasUI().invoke();
    EXPECT_TRUE(world.find("/Out")->activeSelf());
}

}  // namespace game::test
