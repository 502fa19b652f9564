// The UI draw list over the 3D scene: shapes cut by the shape shader, glyphs from
// the alpha atlas, and real widgets (label, slider) from a scene file.
#include "game/registry/AllComponents.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiSystem.h"

#include "RenderFixture.h"
#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {
UiDrawItem item(UiShape shape, Vector2 mn, Vector2 mx, Color c, float radius = 0, float thickness = 0) {
    UiDrawItem it;
    it.shape = shape;
    it.min = mn;
    it.max = mx;
    it.color = c;
    it.radius = radius;
    it.thickness = thickness;
    return it;
}
}  // namespace

struct UiDraw : RenderFixture {
    UiDrawList list;
    void SetUp() override {
        RenderFixture::SetUp();
        if (IsSkipped()) return;
        addCamera({0, 0, -5}, {0, 0, 0})->clearColor = Color::black();
        rs->setUiProvider([this] { return &list; });
    }
};

TEST_F(UiDraw, ShapesAreCutOutOfTheirRectangles) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
    list.items = {
        item(UiShape::Rect, {10, 10}, {110, 60}, red),
        item(UiShape::RoundedRect, {10, 100}, {110, 200}, green, 30),
        item(UiShape::Circle, {140, 100}, {240, 200}, blue),
        item(UiShape::Ring, {140, 250}, {240, 350}, white, 0, 10),
        item(UiShape::Rect, {10, 250}, {110, 350}, {1, 1, 1, 0.5f}),  // half-transparent
    };
    frame();
    EXPECT_EQ(rs->stats().uiItems, 5);
    // Rect: filled to its edges, nothing outside.
    EXPECT_TRUE(near(pixel(11, 11), red));
    EXPECT_TRUE(near(pixel(108, 58), red));
    EXPECT_TRUE(near(pixel(112, 35), Color::black()));
    EXPECT_TRUE(near(pixel(60, 62), Color::black()));
    // Rounded rect: centre and edge midpoints filled, the corners cut away.
    EXPECT_TRUE(near(pixel(60, 150), green));
    EXPECT_TRUE(near(pixel(12, 150), green));
    EXPECT_TRUE(near(pixel(12, 102), Color::black()));
    EXPECT_TRUE(near(pixel(107, 197), Color::black()));
    // Circle: centre filled, bounding-box corner empty.
    EXPECT_TRUE(near(pixel(190, 150), blue));
    EXPECT_TRUE(near(pixel(143, 103), Color::black()));
    // Ring: the band is drawn, the middle is not.
    EXPECT_TRUE(near(pixel(190, 300), Color::black()));
    EXPECT_TRUE(near(pixel(144, 300), white));
    EXPECT_TRUE(near(pixel(190, 345), white));
    EXPECT_TRUE(near(pixel(160, 300), Color::black()));
    // Alpha blending over the (black) scene.
    EXPECT_TRUE(near(pixel(60, 300), {0.5f, 0.5f, 0.5f}, 0.03f));
}

TEST_F(UiDraw, GlyphsTakeTheirCoverageFromTheAtlasTopRowFirst) {
    // A 4 x 4 atlas whose top two rows are fully covered: a glyph quad using the whole
    // atlas must show ink in its upper half only (v = 0 is the atlas top row).
    UiAtlas atlas;
    atlas.width = 4;
    atlas.height = 4;
    atlas.pixels = {255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0};
    atlas.version = 1;
    list.atlas = &atlas;
    UiDrawItem g = item(UiShape::Glyph, {20, 20}, {100, 100}, {1, 1, 0, 1});
    g.uvMin = {0, 0};
    g.uvMax = {1, 1};
    list.items = {g};
    frame();
    EXPECT_TRUE(near(pixel(60, 90), {1, 1, 0})) << "upper half inked";
    EXPECT_TRUE(near(pixel(60, 30), Color::black())) << "lower half clear";
    // A glyph run uses sub-rectangles: the second glyph reads only the lower rows.
    UiDrawItem h = g;
    h.min = {120, 20};
    h.max = {200, 100};
    h.uvMin = {0, 0.5f};
    h.uvMax = {1, 1};
    list.items = {g, h};
    frame();
    EXPECT_TRUE(near(pixel(160, 60), Color::black()));
    // The atlas is uploaded again when its version moves.
    std::fill(atlas.pixels.begin(), atlas.pixels.end(), 255);
    ++atlas.version;
    frame();
    EXPECT_TRUE(near(pixel(160, 60), {1, 1, 0}));
    EXPECT_TRUE(near(pixel(60, 30), {1, 1, 0}));
}

TEST_F(UiDraw, DegenerateAndGlyphItemsWithoutAtlasAreSkipped) {
    UiDrawItem g = item(UiShape::Glyph, {20, 20}, {100, 100}, {1, 1, 1, 1});
    list.items = {g, item(UiShape::Rect, {50, 50}, {50, 90}, {1, 1, 1, 1}),
                  item(UiShape::Rect, {90, 10}, {10, 15}, {1, 0, 0, 1})};  // min/max swapped: still drawn
    frame();
    EXPECT_EQ(rs->stats().uiItems, 1);
    EXPECT_TRUE(near(pixel(60, 60), Color::black()));
    EXPECT_TRUE(near(pixel(50, 12), {1, 0, 0}));
}

// The sample scene as the game loads it: ground, a lit box, a label and a slider.
struct SampleScene : RenderFixture {
    void SetUp() override {
        width = 540;
        height = 960;
        RenderFixture::SetUp();
        if (IsSkipped()) return;
        game::registerAllComponents();
        std::string error;
        ASSERT_TRUE(world->system<SceneManager>().loadFileNow(
            std::string(SD_TEST_DIR) + "/scenes/sample.json", error))
            << error;
        auto& ui = world->system<UiSystem>();
        ui.setScreenSize({static_cast<float>(width), static_cast<float>(height)});
        rs->setUiProvider([&ui] { return &ui.drawList(); });
    }
    LayoutRect rectOf(const char* path) {
        LayoutRect r;
        GameObject* o = world->find(path);
        EXPECT_NE(o, nullptr) << path;
        if (o) {
            EXPECT_TRUE(world->system<UiSystem>().screenRect(*o, r)) << path;
        }
        return r;
    }
};

TEST_F(SampleScene, ScreenshotShowsGroundLitBoxLabelTextAndSliderFill) {
    frame();
    frame();
    // 3D: the box's lit top in its colour, the ground around it, sky at the top.
    EXPECT_TRUE(dominated(pixelAt({0, 2, 0}), 0, 0.35f)) << str(pixelAt({0, 2, 0}));
    EXPECT_TRUE(dominated(pixelAt({-4, 0, 4}), 1, 0.15f)) << str(pixelAt({-4, 0, 4}));

    // The label's text: light ink on the dark panel, neither empty nor a solid block.
    LayoutRect label = rectOf("/HUD/Panel/Score");
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(rs->readPixels(rgba));
    auto at = [&](int x, int y) {
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return Color{rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, 1};
    };
    int ink = 0, panel = 0, total = 0;
    for (int y = static_cast<int>(label.min.y) + 2; y < static_cast<int>(label.max.y) - 2; ++y)
        for (int x = static_cast<int>(label.min.x) + 2; x < static_cast<int>(label.max.x) - 2; ++x) {
            Color c = at(x, y);
            ++total;
            if (c.r > 0.85f && c.g > 0.85f && c.b > 0.85f) ++ink;
            if (c.r < 0.2f && c.g < 0.22f && c.b < 0.3f) ++panel;  // 90 % panel over the sky
        }
    ASSERT_GT(total, 1000);
    EXPECT_GT(ink, total / 50) << "text is drawn";
    EXPECT_LT(ink, total / 2) << "as glyphs, not a block";
    EXPECT_GT(panel, total / 3) << "on the dark panel";

    // The slider at 30 of 100: the left 30 % is the fill colour, the rest the background.
    LayoutRect fuel = rectOf("/HUD/Fuel");
    const int y = static_cast<int>(fuel.center().y);
    auto along = [&](float f) { return at(static_cast<int>(fuel.min.x + fuel.size().x * f), y); };
    EXPECT_TRUE(near(along(0.05f), {1, 0.8f, 0.1f})) << str(along(0.05f));
    EXPECT_TRUE(near(along(0.27f), {1, 0.8f, 0.1f})) << str(along(0.27f));
    EXPECT_TRUE(near(along(0.33f), {0.15f, 0.15f, 0.15f})) << str(along(0.33f));
    EXPECT_TRUE(near(along(0.9f), {0.15f, 0.15f, 0.15f})) << str(along(0.9f));

    const std::string png = outputPath("sample_scene_hud.png");
    ASSERT_TRUE(rs->saveScreenshot(png));
    EXPECT_GT(std::filesystem::file_size(png), 5000u);
}
