// The main level's screens as shipped, laid out on a tall phone, a very tall one and
// landscape windows: the HUD strip's boxes and banners stay on screen, apart from each
// other and above the car; the shop and the win panel fit with their buttons reachable.
#include "game/registry/AllComponents.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/render/Camera.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/ShippedScene.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using engine::LayoutRect;
using engine::Vector2;

constexpr float kGap = 5.0f;  // pixels between two elements, and from the screen edge

bool apart(const LayoutRect& a, const LayoutRect& b) {
    return a.max.x + kGap <= b.min.x || b.max.x + kGap <= a.min.x || a.max.y + kGap <= b.min.y ||
           b.max.y + kGap <= a.min.y;
}

bool inside(const LayoutRect& inner, const LayoutRect& outer, float margin) {
    return inner.min.x >= outer.min.x + margin && inner.min.y >= outer.min.y + margin &&
           inner.max.x <= outer.max.x - margin && inner.max.y <= outer.max.y - margin;
}

class ScreenLayout : public ::testing::TestWithParam<Vector2> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::loadShippedScene(world, "arenas"));
        ui().setScreenSize(GetParam());
    }
    engine::UiSystem& ui() { return world.system<engine::UiSystem>(); }
    void show(const char* path) {
        engine::GameObject* o = world.find(path);
        ASSERT_NE(o, nullptr) << path;
        o->setActive(true);
    }
    LayoutRect rectOf(const std::string& path) {
        LayoutRect r;
        engine::GameObject* o = world.find(path);
        EXPECT_NE(o, nullptr) << path;
        if (o) {
            ui().updateLayout();
            EXPECT_TRUE(ui().screenRect(*o, r)) << path << " is not on screen";
        }
        return r;
    }
    LayoutRect screen() const { return {{0, 0}, GetParam()}; }
    engine::World world;
};

TEST_P(ScreenLayout, HudStripElementsStayApartOnScreenAndAboveTheCar) {
    // Everything the strip can show at once: gate banner and arrow, a fuel warning, the
    // grow-up countdown and a scrapbot's catch.
    for (const char* p : {"/Shell/Overlay/Gate/Banner", "/Shell/Overlay/Gate/Arrow", "/UI/LowFuel", "/GrowUI",
                          "/Alerts/Caught"}) {
        show(p);
    }
    std::vector<std::pair<std::string, LayoutRect>> strip;
    for (const char* p :
         {"/UI/Money", "/UI/Fuel", "/UI/Yard", "/Shell/Overlay/PauseButton", "/Shell/Overlay/Gate/Banner",
          "/Shell/Overlay/Gate/Arrow", "/UI/LowFuel", "/GrowUI/Countdown", "/Alerts/Caught"}) {
        strip.emplace_back(p, rectOf(p));
    }
    // OUT OF FUEL takes LOW FUEL's place; it is checked against the rest in its turn.
    world.find("/UI/LowFuel")->setActive(false);
    show("/UI/OutOfFuel");
    strip.emplace_back("/UI/OutOfFuel", rectOf("/UI/OutOfFuel"));

    for (size_t i = 0; i < strip.size(); ++i) {
        EXPECT_TRUE(inside(strip[i].second, screen(), kGap)) << strip[i].first;
        for (size_t j = i + 1; j < strip.size(); ++j) {
            if (strip[i].first == "/UI/LowFuel" && strip[j].first == "/UI/OutOfFuel") continue;
            EXPECT_TRUE(apart(strip[i].second, strip[j].second))
                << strip[i].first << " and " << strip[j].first;
        }
    }

    // The top of the car's display, as the follow camera frames it at the start.
    engine::Camera* cam = engine::Camera::current(world);
    ASSERT_NE(cam, nullptr);
    engine::GameObject* display = world.find("/Car/Display");
    ASSERT_NE(display, nullptr);
    const engine::Vector3 top =
        cam->worldToScreenPoint(display->transform().position() + engine::Vector3(0, 0.7f, 0), GetParam());
    for (const char* p : {"/Shell/Overlay/Gate/Banner", "/Shell/Overlay/Gate/Arrow", "/UI/OutOfFuel",
                          "/GrowUI/Countdown", "/Alerts/Caught"}) {
        EXPECT_GT(rectOf(p).min.y, top.y + kGap) << p << " reaches down over the car";
    }
}

// The panels must also fit a 20:9 phone held sideways: a shop without its close button
// on screen cannot be left.
class PanelLayout : public ScreenLayout {};

TEST_P(PanelLayout, ShopPanelFitsWithItsCloseTabsAndBuyButtons) {
    show("/Shop/Screen");
    const LayoutRect panel = rectOf("/Shop/Screen/Panel");
    EXPECT_TRUE(inside(panel, screen(), -0.5f)) << "the panel leaves the screen";
    const LayoutRect close = rectOf("/Shop/Screen/Panel/Close");
    EXPECT_TRUE(inside(close, panel, kGap));
    std::vector<LayoutRect> tabs;
    for (const char* t : {"TabWheels", "TabBody", "TabFuel"}) {
        tabs.push_back(rectOf(std::string("/Shop/Screen/Panel/Tabs/") + t));
        EXPECT_TRUE(inside(tabs.back(), panel, kGap)) << t;
        EXPECT_TRUE(apart(tabs.back(), close)) << t << " under the close button";
    }
    EXPECT_TRUE(apart(tabs[0], tabs[1]) && apart(tabs[1], tabs[2]));
    for (const char* row : {"WheelSection/WheelContent/DamageRow", "WheelSection/WheelContent/AreaRow"}) {
        const std::string base = std::string("/Shop/Screen/Panel/") + row;
        const LayoutRect r = rectOf(base);
        EXPECT_TRUE(inside(r, panel, 0.0f)) << row;
        EXPECT_TRUE(inside(rectOf(base + "/Buy"), r, kGap)) << row;
    }
}

TEST_P(PanelLayout, WinPanelAndItsButtonsFitTheScreen) {
    show("/WinPanel");
    const LayoutRect panel = rectOf("/WinPanel/Panel");
    EXPECT_TRUE(inside(panel, screen(), kGap));
    for (const char* b : {"/WinPanel/Panel/NextRound", "/WinPanel/Panel/Bonus"}) {
        EXPECT_TRUE(inside(rectOf(b), panel, kGap)) << b;
    }
}

TEST_P(PanelLayout, SettingsPanelFitsWithEveryControlApart) {
    show("/Shell/Settings");
    for (int i = 0; i < 30; ++i) world.tick(1.0f / 60.0f);  // past the panel's pop-in, at full size
    const LayoutRect panel = rectOf("/Shell/Settings/Panel");
    EXPECT_TRUE(inside(panel, screen(), kGap)) << "the panel leaves the screen";
    std::vector<std::pair<std::string, LayoutRect>> rows;
    for (const char* r : {"Title", "Effects", "Music", "Vibration", "Reset", "Close"}) {
        const std::string path = std::string("/Shell/Settings/Panel/") + r;
        rows.emplace_back(path, rectOf(path));
        EXPECT_TRUE(inside(rows.back().second, panel, kGap)) << path;
    }
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        EXPECT_TRUE(apart(rows[i].second, rows[i + 1].second))
            << rows[i].first << " and " << rows[i + 1].first;
    }
}

// The start screen held sideways too: the buttons on screen, and the title and its tagline
// clear of them by a visible margin (a few hundredths of the screen's height; the text boxes
// stand for the text, the buttons' boxes are what is drawn).
TEST_P(PanelLayout, StartScreenKeepsTheTitleAndTaglineClearOfTheButtons) {
    show("/Shell/StartScreen");
    for (int i = 0; i < 30; ++i) world.tick(1.0f / 60.0f);  // past the menu's pop-in
    const float margin = 0.03f * GetParam().y;
    auto clear = [margin](const LayoutRect& a, const LayoutRect& b) {
        return a.max.x + margin <= b.min.x || b.max.x + margin <= a.min.x || a.max.y + margin <= b.min.y ||
               b.max.y + margin <= a.min.y;
    };
    const LayoutRect play = rectOf("/Shell/StartScreen/Menu/Play");
    const LayoutRect settings = rectOf("/Shell/StartScreen/Menu/Settings");
    EXPECT_TRUE(inside(play, screen(), kGap) && inside(settings, screen(), kGap))
        << "a button leaves the screen";
    EXPECT_TRUE(apart(play, settings));
    for (const char* text : {"Title", "Tagline"}) {
        const LayoutRect r = rectOf(std::string("/Shell/StartScreen/") + text);
        EXPECT_TRUE(clear(r, play) && clear(r, settings))
            << text << " closer than " << margin << " px to a button";
    }
}

std::string sizeName(const ::testing::TestParamInfo<Vector2>& i) {
    return std::to_string(static_cast<int>(i.param.x)) + "x" + std::to_string(static_cast<int>(i.param.y));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout,
                         ::testing::Values(Vector2(540, 960), Vector2(540, 1200), Vector2(960, 540)),
                         sizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, PanelLayout,
                         ::testing::Values(Vector2(540, 960), Vector2(540, 1200), Vector2(960, 540),
                                           Vector2(1280, 576), Vector2(844, 390), Vector2(1688, 780)),
                         sizeName);

}  // namespace
