// Rect layout: anchors, pivot, position and size in canvas units, the canvas
// scale from the reference resolution, transform sync, layout groups, sliders
// and what the draw list carries.
#include "platform/math/Matrix4x4.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"
#include "tests/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using uitest::UiFixture;

namespace {

void expectBox(const LayoutRect& r, float x0, float y0, float x1, float y1, const char* what) {
    EXPECT_NEAR(r.min.x, x0, 1e-3f) << what;
    EXPECT_NEAR(r.min.y, y0, 1e-3f) << what;
    EXPECT_NEAR(r.max.x, x1, 1e-3f) << what;
    EXPECT_NEAR(r.max.y, y1, 1e-3f) << what;
}

struct LayoutCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, pos, size;
    float x0, y0, x1, y1;  // expected screen box, pixels
};

// Canvas 1080 x 1920 units on a 540 x 960 screen: pixels are half the units.
const LayoutCase kLayoutCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, 220, 455, 320, 505},
    {"offset from centre",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {100, -200},
     {200, 100},
     270,
     355,
     370,
     405},
    {"bottom-left corner, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {20, 40}, {100, 60}, 10, 20, 60, 50},
    {"top-right anchor, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, 485, 905, 535, 955},
    {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, 25, 50, 515, 910},
    {"bottom strip", {0, 0}, {1, 0.25f}, {0.5f, 0}, {0, 0}, {0, 0}, 0, 0, 540, 240},
};

TEST_F(UiFixture, AnchorsPivotPositionAndSizePlaceElements) {
    for (const auto& c : kLayoutCases) {
        GameObject* o = world.createObject(c.what, canvasObj);
        auto* r = o->addComponent<UiRect>();
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        r->sizeDelta = c.size;
        r->setAnchoredPosition(c.pos);
        ui().updateLayout();
        expectBox(screenRect(o), c.x0, c.y0, c.x1, c.y1, c.what);
    }
}

TEST_F(UiFixture, ChildAnchorsUseTheParentRectangle) {
    GameObject* panel = element("Panel", nullptr, {0, 0}, {400, 400});
    GameObject* child = world.createObject("Child", panel);
    auto* r = child->addComponent<UiRect>();
    r->anchorMin = {0.5f, 0};
    r->anchorMax = {1, 0.5f};
    r->sizeDelta = {0, 0};
    ui().updateLayout();
    // Panel spans 340..740 units x, 760..1160 y; the child is its bottom-right quarter.
    expectBox(screenRect(child), 270, 380, 370, 480, "quarter");
    EXPECT_NEAR(r->rect().width(), 200.0f, 1e-3f);
    EXPECT_NEAR(r->rect().height(), 200.0f, 1e-3f);
    // An object without a UiRect fills its parent.
    GameObject* plain = world.createObject("Plain", panel);
    ui().updateLayout();
    expectBox(screenRect(plain), 170, 380, 370, 580, "fills parent");
}

TEST_F(UiFixture, CanvasScaleBlendsWidthAndHeightRatios) {
    struct Case {
        Vector2 screen;
        float match, scale;
    } cases[] = {
        {{540, 960}, 0.5f, 0.5f},       // same aspect: any match
        {{1080, 1080}, 0.0f, 1.0f},     // width decides
        {{1080, 1080}, 1.0f, 0.5625f},  // height decides
        {{1080, 1080}, 0.5f, 0.75f},    // geometric mean of 1 and 0.5625
    };
    for (const auto& c : cases) {
        canvas->matchWidthOrHeight = c.match;
        ui().setScreenSize(c.screen);
        ui().updateLayout();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " m " << c.match;
        // The canvas always covers the screen.
        expectBox(screenRect(canvasObj), 0, 0, c.screen.x, c.screen.y, "canvas");
    }
}

TEST_F(UiFixture, TransformAndAnchoredPositionStayInStep) {
    GameObject* knob = element("Knob", nullptr, {0, 0}, {100, 100}, {0, 0});
    auto* r = knob->getComponent<UiRect>();
    ui().updateLayout();
    // In a screen-space canvas world positions are screen pixels.
    EXPECT_NEAR(knob->transform().position().x, 0.0f, 1e-3f);
    knob->transform().setPosition({200, 300, 0});  // moved by code, as a joystick does
    frame();
    EXPECT_NEAR(r->anchoredPosition().x, 400.0f, 1e-2f);
    EXPECT_NEAR(r->anchoredPosition().y, 600.0f, 1e-2f);
    expectBox(screenRect(knob), 175, 275, 225, 325, "moved by transform");
    // And back through the layout fields: the transform follows at once.
    r->setAnchoredPosition({100, 100});
    EXPECT_NEAR(knob->transform().position().x, 50.0f, 1e-3f);
    // A new screen size keeps the anchored position, not the pixel position.
    ui().setScreenSize({1080, 1920});
    frame();
    EXPECT_NEAR(knob->transform().position().x, 100.0f, 1e-3f);
    EXPECT_NEAR(r->anchoredPosition().x, 100.0f, 1e-3f);
}

TEST_F(UiFixture, HiddenElementMovedByCodeKeepsThePlaceWhenShown) {
    GameObject* pack = element("Pack", nullptr, {0, 0}, {1080, 1920});
    GameObject* ring = element("Ring", pack, {0, 0}, {200, 200});
    pack->setActive(false);
    frame();
    LayoutRect hidden;
    EXPECT_FALSE(ui().screenRect(*ring, hidden));  // not on screen
    ring->transform().setPosition({100, 150, 0});  // placed while hidden, then shown
    pack->setActive(true);
    frame();
    expectBox(screenRect(ring), 50, 100, 150, 200, "shown where it was put");
}

TEST_F(UiFixture, RectIsReadyInOnStartAfterSceneLoad) {
    // A component reading a rectangle before any frame gets the laid-out size.
    GameObject* bar = element("Bar", nullptr, {0, 0}, {0, 50});
    auto* r = bar->getComponent<UiRect>();
    r->anchorMin = {0, 0.5f};
    r->anchorMax = {1, 0.5f};
    EXPECT_NEAR(r->rect().width(), 1080.0f, 1e-3f);
    EXPECT_NEAR(r->rect().height(), 50.0f, 1e-3f);
}

TEST_F(UiFixture, HorizontalLayoutGroupRowsChildrenByAlignment) {
    GameObject* row = element("Row", nullptr, {0, 0}, {1000, 200});
    auto* g = row->addComponent<HorizontalLayoutGroup>();
    g->spacing = 20;
    g->paddingLeft = 10;
    GameObject* kids[3];
    for (int i = 0; i < 3; ++i) kids[i] = element("Pip" + std::to_string(i), row, {999, 999}, {100, 50});
    GameObject* free = element("Free", row, {0, 0}, {10, 10});
    free->getComponent<UiRect>()->ignoreLayout = true;

    struct Case {
        UiAlign align;
        float firstX;  // left edge of the first child, canvas units from the row's left edge
        float y;       // bottom edge of the children from the row's bottom edge
    } cases[] = {
        {UiAlign::Left, 10, 75},
        {UiAlign::Center, 10 + (990 - 340) / 2.0f, 75},
        {UiAlign::BottomRight, 1000 - 340, 0},
        {UiAlign::TopLeft, 10, 150},
    };
    const float rowLeft = 40, rowBottom = 860;  // row in canvas units: x 40..1040, y 860..1060
    for (const auto& c : cases) {
        g->childAlignment = c.align;
        ui().updateLayout();
        for (int i = 0; i < 3; ++i) {
            const LayoutRect s = screenRect(kids[i]);
            EXPECT_NEAR(s.min.x * 2, rowLeft + c.firstX + i * 120.0f, 1e-2f) << uiAlignName(c.align) << i;
            EXPECT_NEAR(s.min.y * 2, rowBottom + c.y, 1e-2f) << uiAlignName(c.align) << i;
            EXPECT_NEAR(s.width() * 2, 100.0f, 1e-2f);
        }
    }
    // The ignored child keeps its own place (centre of the row).
    expectBox(screenRect(free), 267.5f, 477.5f, 272.5f, 482.5f, "ignoreLayout");
    // Controlled widths share the padded width.
    g->childControlWidth = true;
    g->childControlHeight = true;
    ui().updateLayout();
    EXPECT_NEAR(screenRect(kids[0]).width() * 2, (990 - 40) / 3.0f, 1e-2f);
    EXPECT_NEAR(screenRect(kids[0]).height() * 2, 200.0f, 1e-2f);
}

TEST(ProgressSlider, ValueIsClampedToTheRange) {
    World world;
    GameObject* o = world.createObject("Slider");
    auto* s = o->addComponent<ProgressSlider>();
    s->setMaxValue(100);
    struct Case {
        float set, expect;
    } cases[] = {{50, 50}, {150, 100}, {-5, 0}, {100, 100}, {0, 0}, {std::nanf(""), 0}};
    for (const auto& c : cases) {
        s->setValue(c.set);
        EXPECT_EQ(s->value(), c.expect) << c.set;
    }
    s->setValue(80);
    s->setMaxValue(50);  // a smaller maximum pulls the value down
    EXPECT_EQ(s->value(), 50);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 1.0f);
    s->setMinValue(60);  // a minimum above the maximum lifts both
    EXPECT_EQ(s->value(), 60);
    EXPECT_EQ(s->maxValue(), 60);
    EXPECT_EQ(s->normalizedValue(), 0.0f);
    int changes = 0;
    s->onValueChanged.addListener([&] { ++changes; });
    s->setMinValue(0);
    s->setMaxValue(10);
    s->setValue(5);
    s->setValue(5);
    EXPECT_EQ(changes, 2);  // 60 -> 10 when the maximum dropped, then 10 -> 5
}

TEST_F(UiFixture, SliderFillObjectFollowsTheValue) {
    GameObject* bar = element("Bar", nullptr, {0, 0}, {400, 40});
    GameObject* fill = element("Fill", bar, {0, 0}, {0, 0});
    fill->addComponent<Image>();
    auto* s = bar->addComponent<ProgressSlider>();
    s->fillRect = fill->getComponent<UiRect>();
    s->setMaxValue(4);
    s->setValue(1);
    ui().updateLayout();
    expectBox(screenRect(fill), 170, 470, 220, 490, "a quarter");
    s->setValue(10);
    ui().updateLayout();
    expectBox(screenRect(fill), 170, 470, 370, 490, "full");
}

TEST_F(UiFixture, DrawListCarriesShapesSliderAndLooksInOrder) {
    GameObject* panel = element("Panel", nullptr, {0, 0}, {400, 400});
    auto* img = panel->addComponent<Image>();
    img->color = {0.2f, 0.4f, 0.6f, 1};
    img->shape = ImageShape::Rounded;
    img->cornerRadius = 20;
    GameObject* bar = element("Bar", panel, {0, 0}, {200, 20});
    auto* s = bar->addComponent<ProgressSlider>();
    s->setMaxValue(2);
    s->setValue(0.5f);
    s->fillColor = Color::red();
    GameObject* btn = element("Btn", panel, {0, 100}, {100, 50});
    btn->addComponent<Image>()->color = Color::white();
    auto* b = btn->addComponent<Button>();
    b->setInteractable(false);

    const UiDrawList& list = ui().drawList();
    ASSERT_EQ(list.items.size(), 4u);
    EXPECT_EQ(list.items[0].shape, UiShape::RoundedRect);
    EXPECT_FLOAT_EQ(list.items[0].radius, 10.0f);  // 20 units at half a pixel each
    EXPECT_EQ(list.items[0].color, img->color);
    // Slider: background, then the fill over a quarter of it.
    EXPECT_EQ(list.items[2].color, Color::red());
    EXPECT_NEAR(list.items[2].max.x - list.items[2].min.x, 25.0f, 1e-3f);
    EXPECT_NEAR(list.items[1].max.x - list.items[1].min.x, 100.0f, 1e-3f);
    // The disabled button is drawn with the disabled tint.
    EXPECT_EQ(list.items[3].color, b->disabledColor);
    // An inactive object draws nothing.
    btn->setActive(false);
    frame();
    EXPECT_EQ(ui().drawList().items.size(), 3u);
}

TEST_F(UiFixture, WorldSpaceCanvasIsProjectedWithTheCameraMatrix) {
    GameObject* wc = world.createObject("CarDisplay");
    auto* wr = wc->addComponent<UiRect>();
    wr->sizeDelta = {200, 100};
    wc->addComponent<Canvas>()->renderMode = CanvasMode::WorldSpace;
    wc->transform().setLocalScale({0.01f, 0.01f, 0.01f});  // 2 m x 1 m
    wc->transform().setPosition({1, 2, 5});
    wc->addComponent<Image>()->color = Color::green();
    world.flushStarts();
    // Without a camera matrix a world-space canvas is neither drawn nor hit.
    EXPECT_EQ(ui().drawList().items.size(), 0u);
    // An orthographic camera 10 m wide and 20 m tall, centred on the origin.
    ui().setViewProjection(Matrix4x4::orthographic(-5, 5, -10, 10, 0.1f, 100));
    const UiDrawList& list = ui().drawList();
    ASSERT_EQ(list.items.size(), 1u);
    // x: (1 +- 1) m -> (0..2 + 5) / 10 * 540; y: (2 +- 0.5) m -> (1.5..2.5 + 10) / 20 * 960.
    EXPECT_NEAR(list.items[0].min.x, 270.0f, 1e-2f);
    EXPECT_NEAR(list.items[0].max.x, 378.0f, 1e-2f);
    EXPECT_NEAR(list.items[0].min.y, 552.0f, 1e-2f);
    EXPECT_NEAR(list.items[0].max.y, 600.0f, 1e-2f);
    EXPECT_EQ(ui().raycast({300, 580}), wc);
    // The screen-space canvas draws over it.
    GameObject* cover = element("Cover", nullptr, {0, 0}, {1080, 1920});
    cover->addComponent<Image>();
    EXPECT_EQ(ui().raycast({300, 580}), cover);
    EXPECT_EQ(ui().drawList().items.back().color, Color::white());
}

TEST_F(UiFixture, FlashFadesOverTheWholeScreen) {
    ui().flash({1, 1, 1, 0.8f}, 0.5f);
    const UiDrawList& a = ui().drawList();
    ASSERT_EQ(a.items.size(), 1u);
    EXPECT_EQ(a.items[0].max, Vector2(540, 960));
    EXPECT_NEAR(a.items[0].color.a, 0.8f, 1e-5f);
    for (int i = 0; i < 15; ++i) frame();  // 0.25 s
    EXPECT_NEAR(ui().drawList().items[0].color.a, 0.4f, 1e-3f);
    for (int i = 0; i < 16; ++i) frame();
    EXPECT_TRUE(ui().drawList().items.empty());
}

}  // namespace
