// The HUD strip's fuel and yard boxes in the shipped scenes: the fuel as a whole number on a
// bar that is full when the tank is, at every tank size the shop sells, and the yard box
// following the chain as its wrecks go and its gates open. Every text fits its box.
#include "game/player/Status_Player.h"
#include "game/world/Arena.h"
#include "game/world/ImpactAUX.h"
#include "platform/core/GameObject.h"
#include "platform/core/NumberText.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/ShippedLevels.h"
#include "tests/support/ShippedScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HudReadouts : public ::testing::Test {
  protected:
    void load(const char* scene) {
        ASSERT_TRUE(testsupport::loadShippedScene(world, scene));
        car = world.findWithTag("Player");
        ASSERT_NE(car, nullptr);
        stat = car->getComponent<game::Status_Player>();
        ASSERT_NE(stat, nullptr);
        tick();
    }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) world.tick(1.0f / 60.0f);
    }
    engine::TextLabel* label(const char* path) {
        engine::GameObject* o = world.find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->getComponent<engine::TextLabel>() : nullptr;
    }
    engine::ProgressSlider* slider(const char* path) {
        engine::GameObject* o = world.find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->getComponent<engine::ProgressSlider>() : nullptr;
    }
    // The label's text, drawn unwrapped at its size, is no wider than its box on screen.
    ::testing::AssertionResult fits(const char* path) {
        engine::GameObject* o = world.find(path);
        auto* l = o ? o->getComponent<engine::TextLabel>() : nullptr;
        auto& ui = world.system<engine::UiSystem>();
        ui.updateLayout();
        engine::LayoutRect box;
        if (!l || !ui.screenRect(*o, box))
            return ::testing::AssertionFailure() << path << " is not on screen";
        const engine::Canvas* canvas = o->getComponentInParent<engine::Canvas>();
        engine::TextStyle style;
        style.size = l->fontSize;
        style.bold = l->bold;
        style.wrap = false;
        if (!ui.font().ensureLoaded()) return ::testing::AssertionFailure() << "no UI font";
        const float width = ui.font().measure(l->text, style).x * canvas->scaleFactor();
        if (width > box.max.x - box.min.x)
            return ::testing::AssertionFailure() << path << ": \"" << l->text << "\" is " << width
                                                 << " px wide in a box of " << box.max.x - box.min.x;
        return ::testing::AssertionSuccess();
    }
    engine::World world;
    engine::GameObject* car = nullptr;
    game::Status_Player* stat = nullptr;
};

TEST_F(HudReadouts, FuelReadsAsAWholeNumberOnABarFullWhenTheTankIsAtEverySize) {
    load("arenas");
    engine::TextLabel* text = label("/UI/Fuel/FuelText");
    engine::ProgressSlider* bar = slider("/UI/Fuel/FuelBar");
    engine::ProgressSlider* carBar = slider("/Car/Display/Panel/FuelBar");
    ASSERT_TRUE(text && bar && carBar);
    // Into the shop, which opens its screen.
    car->transform().setPosition(world.find("/Shop")->transform().position() + engine::Vector3(0, 0.6f, 0));
    tick(30);
    ASSERT_TRUE(world.find("/Shop/Screen")->activeSelf());
    world.find("/Shop/Screen/Panel/Tabs/TabFuel")->getComponent<engine::Button>()->click();
    tick();
    auto* buy = world.find("/Shop/Screen/Panel/FuelSection/CapacityRow/Buy")->getComponent<engine::Button>();
    ASSERT_NE(buy, nullptr);

    // Tanks of 100, 200 and 300 units, bought two capacity levels at a time (50 a level).
    for (float capacity : {100.0f, 200.0f, 300.0f}) {
        while (stat->Gas < capacity) {
            stat->AddPoints(10000.0f);
            const float before = stat->Gas;
            buy->click();
            ASSERT_GT(stat->Gas, before) << "the capacity purchase did not go through";
        }
        ASSERT_FLOAT_EQ(stat->Gas, capacity);
        struct Case {
            float fuel;
            const char* shown;  // nullptr: the capacity itself
        } cases[] = {{capacity, nullptr}, {96.09795f, "96"}, {25.8f, "26"}, {0.3f * capacity, nullptr}};
        for (const auto& c : cases) {
            SCOPED_TRACE("tank " + std::to_string(capacity) + ", fuel " + std::to_string(c.fuel));
            stat->CurrentGas = c.fuel;
            stat->GasConsume(0.0f);  // a refresh of the displays, as every consumption makes
            tick();
            EXPECT_EQ(text->text, c.shown ? std::string(c.shown) : engine::numtext::rounded(c.fuel));
            EXPECT_NEAR(bar->normalizedValue(), c.fuel / capacity, 1e-4);
            // The same fill as the car's own display, which scales its bar to the tank.
            EXPECT_NEAR(bar->normalizedValue(), carBar->normalizedValue(), 1e-4);
            EXPECT_TRUE(fits("/UI/Fuel/FuelText"));
        }
        // Driven dry: the last step's burn takes the tank a little below 0, which reads as empty.
        stat->CurrentGas = 0.01f;
        stat->GasConsume(3.0f);
        ASSERT_LT(stat->CurrentGas, 0.0f);
        tick();
        EXPECT_EQ(text->text, "0");
        EXPECT_FLOAT_EQ(bar->normalizedValue(), 0.0f);
        EXPECT_TRUE(fits("/UI/Fuel/FuelText"));
        // A station fills it up again: full bar.
        stat->CurrentGas = capacity;
        tick();
        EXPECT_FLOAT_EQ(bar->normalizedValue(), 1.0f);
    }
}

TEST_F(HudReadouts, YardBoxFollowsTheChainAsWrecksGoAndGatesOpen) {
    load("arenas");
    engine::TextLabel* yard = label("/UI/Yard/YardText");
    engine::TextLabel* gate = label("/UI/Yard/GateText");
    ASSERT_TRUE(yard && gate);
    auto propsOf = [&](const std::string& arena) {
        std::vector<game::ImpactAUX*> props;
        for (game::ImpactAUX* p : world.find(arena)->getComponentsInChildren<game::ImpactAUX>())
            if (p->enabled()) props.push_back(p);
        return props;
    };
    const std::vector<game::ImpactAUX*> props = propsOf("/Arenas/Arena0");
    const int toGo = static_cast<int>(props.size()) - game::Arena::kGateOpensAt;
    ASSERT_GE(toGo, 2);

    EXPECT_EQ(yard->text, "YARD 1/8");
    const engine::Color closedColor = gate->color;
    for (int i = 0; i <= toGo; ++i) {
        // Before the i-th destruction: toGo - i wrecks to go, then the gate is open.
        EXPECT_EQ(gate->text, i < toGo ? std::to_string(toGo - i) + " TO GATE" : "GATE OPEN")
            << "after " << i;
        EXPECT_TRUE(fits("/UI/Yard/GateText"));
        props[static_cast<size_t>(i)]->OnFullDestroy().invoke();
        tick();
    }
    // More wrecks go after the opening: still open (the hook replays), the same yard.
    EXPECT_EQ(gate->text, "GATE OPEN");
    EXPECT_EQ(yard->text, "YARD 1/8");
    EXPECT_NE(gate->color, closedColor) << "an open gate reads like a closed one";

    // Driving through the gate into the zone: the next yard, its own count.
    auto* zone = car->getComponent<engine::Collider>();
    ASSERT_NE(zone, nullptr);
    world.find("/Arenas/Arena0")->getComponent<game::Arena>()->onZoneEnter(*zone);
    tick();
    const int next = static_cast<int>(propsOf("/Arenas/Arena1").size()) - game::Arena::kGateOpensAt;
    EXPECT_EQ(yard->text, "YARD 2/8");
    EXPECT_EQ(gate->text, std::to_string(next) + " TO GATE");
    EXPECT_EQ(gate->color, closedColor);
    EXPECT_TRUE(fits("/UI/Yard/YardText"));
    EXPECT_TRUE(fits("/UI/Yard/GateText"));
}

TEST_F(HudReadouts, YardBoxSaysClearedAfterTheLastYardAndIsHiddenOnTheBonusCourses) {
    world.system<engine::PrefsSystem>().setInt("currentArena", 8);
    load("arenas");
    EXPECT_EQ(label("/UI/Yard/YardText")->text, "YARD 8/8");
    EXPECT_EQ(label("/UI/Yard/GateText")->text, "CLEARED");
    EXPECT_TRUE(world.find("/UI/Yard")->activeSelf());
    const std::vector<std::string> courses = testsupport::shippedBonusCourses();
    ASSERT_FALSE(courses.empty());
    for (const std::string& course : courses) {
        SCOPED_TRACE(course);
        engine::World bonus;
        ASSERT_TRUE(testsupport::loadShippedScene(bonus, course));
        bonus.tick(1.0f / 60.0f);
        engine::GameObject* box = bonus.find("/UI/Yard");
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->activeSelf()) << "a yard box with no yards";
    }
}

}  // namespace
