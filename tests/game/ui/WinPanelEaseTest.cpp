// The win panels of the shipped levels ease in instead of popping: the panel grows to its
// full size over 0.15-0.3 s of real time, and its buttons take a tap while it is still
// growing.
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/ShippedScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Case {
    const char* scene;
};

class WinPanelEase : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::loadShippedScene(world, GetParam().scene));
        ui().setScreenSize({540, 960});
        panel = world.find("/WinPanel/Panel");
        ASSERT_NE(panel, nullptr);
    }
    engine::UiSystem& ui() { return world.system<engine::UiSystem>(); }
    float width() {
        engine::LayoutRect r;
        ui().updateLayout();
        EXPECT_TRUE(ui().screenRect(*panel, r));
        return r.width();
    }
    engine::World world;
    engine::GameObject* panel = nullptr;
};

TEST_P(WinPanelEase, PanelGrowsInOverAQuarterSecond) {
    world.find("/WinPanel")->setActive(true);
    std::vector<float> widths{width()};
    for (int f = 0; f < 30; ++f) {
        world.tick(kDt);
        widths.push_back(width());
    }
    const float full = widths.back();
    EXPECT_LT(widths.front(), full * 0.95f) << "the panel shows at full size at once";
    size_t reached = 0;
    for (size_t i = 1; i < widths.size(); ++i) {
        EXPECT_GE(widths[i], widths[i - 1] - 0.01f) << "frame " << i << " shrinks";
        if (!reached && widths[i] >= full - 0.5f) reached = i;
    }
    EXPECT_GE(reached * kDt, 0.15f - 1e-4f);
    EXPECT_LE(reached * kDt, 0.3f + 1e-4f);
}

TEST_P(WinPanelEase, ItsFirstButtonWorksWhileItGrows) {
    world.find("/WinPanel")->setActive(true);
    for (int f = 0; f < 4; ++f) world.tick(kDt);
    const float mid = width();
    for (int f = 0; f < 30; ++f) world.tick(kDt);
    const float full = width();
    ASSERT_LT(mid, full * 0.98f) << "not mid-ease";
    // Start again and tap the first button four frames in.
    world.find("/WinPanel")->setActive(false);
    world.find("/WinPanel")->setActive(true);
    for (int f = 0; f < 4; ++f) world.tick(kDt);
    engine::GameObject* button = nullptr;
    for (const char* b :
         {"/WinPanel/Panel/NextRound", "/WinPanel/Panel/NextLevel", "/WinPanel/Panel/MainLevel"})
        if (!button) button = world.find(b);
    ASSERT_NE(button, nullptr) << "no next button on " << GetParam().scene << "'s win panel";
    ui().updateLayout();
    ASSERT_TRUE(ui().click(*button));
    for (int f = 0; f < 3; ++f) world.tick(kDt);
    EXPECT_FALSE(world.find("/WinPanel") && world.find("/WinPanel")->activeInHierarchy())
        << "the tap during the ease did not take";
}

INSTANTIATE_TEST_SUITE_P(Levels, WinPanelEase,
                         ::testing::Values(Case{"arenas"}, Case{"drive"}, Case{"pickups"}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.scene); });

}  // namespace
