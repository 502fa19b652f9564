// A landscape placement: the element takes it when the screen is wider than tall and its own
// placement back when the screen stands up again; while the shape stays, a move made by code
// is kept.
#include "platform/ui/LandscapeRect.h"
#include "tests/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace uitest {
namespace {

using engine::Vector2;

struct LandscapeRectTest : UiFixture {
    engine::GameObject* panel = nullptr;
    engine::LandscapeRect* landscape = nullptr;

    void SetUp() override {
        UiFixture::SetUp();
        // Along the bottom when standing, on the right side when lying.
        panel = world.createObject("Panel", canvasObj);
        auto* r = panel->addComponent<engine::UiRect>();
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 0};
        r->pivot = {0.5f, 0};
        r->sizeDelta = {0, 1000};
        landscape = panel->addComponent<engine::LandscapeRect>();
        landscape->anchorMin = {1, 0};
        landscape->anchorMax = {1, 0};
        landscape->pivot = {1, 0};
        landscape->sizeDelta = {1000, 800};
    }
    engine::LayoutRect at(Vector2 screen) {
        ui().setScreenSize(screen);
        frame();
        return screenRect(panel);
    }
};

TEST_F(LandscapeRectTest, FollowsTheScreenShapeBothWays) {
    struct Case {
        Vector2 screen;
        bool landscape;
    };
    const Case cases[] = {{{540, 960}, false},
                          {{1280, 576}, true},
                          {{540, 1200}, false},
                          {{1920, 1080}, true},
                          {{600, 600}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + " x " + std::to_string(c.screen.y));
        const engine::LayoutRect r = at(c.screen);
        const float scale = canvas->scaleFactor();
        EXPECT_EQ(landscape->landscape(), c.landscape);
        EXPECT_NEAR(r.min.y, 0.0f, 0.5f);
        EXPECT_NEAR(r.max.x, c.screen.x, 0.5f);
        if (c.landscape) {
            EXPECT_NEAR(r.width(), 1000 * scale, 0.5f);
            EXPECT_NEAR(r.height(), 800 * scale, 0.5f);
        } else {
            EXPECT_NEAR(r.min.x, 0.0f, 0.5f);
            EXPECT_NEAR(r.height(), 1000 * scale, 0.5f);
        }
    }
}

TEST_F(LandscapeRectTest, KeepsAMoveByCodeUntilTheShapeChanges) {
    at({540, 960});
    panel->getComponent<engine::UiRect>()->setAnchoredPosition({0, 40});
    EXPECT_NEAR(at({540, 960}).min.y, 40 * canvas->scaleFactor(), 0.5f);
    EXPECT_NEAR(at({1280, 576}).min.y, 0.0f, 0.5f) << "lying: the landscape placement";
    EXPECT_NEAR(at({540, 960}).min.y, 0.0f, 0.5f) << "standing again: the placement it was made with";
}

}  // namespace
}  // namespace uitest
