// The layout is brought up to date by comparing what each element's last layout read:
// every kind of change shows in the rectangles, the draw list and hit testing in the
// frame it is made, exactly as a layout from scratch places it; a frame where nothing
// changed lays nothing out.
#include "platform/math/Matrix4x4.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiFont.h"
#include "tests/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

using namespace engine;

namespace {

// Canvas (1080 x 1920 units on 540 x 960 pixels)
//   Panel 400 x 400 at the centre
//     Fill   stretched over the panel (Image)
//     Corner 50 x 50 at the panel's top-right corner (Image)
//     Plain  no UiRect: fills the panel (an empty text label)
//   Row    600 x 100 below, a layout group (spacing 10): A, B (hidden), C, 100 x 50 each (Images)
//   Label  300 x 80 at the top, a text label
struct Scene {
    World world;
    GameObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
    GameObject *panel, *fill, *corner, *plain, *row, *a, *b, *c, *label;
    GameObject* added = nullptr;
    HorizontalLayoutGroup* group = nullptr;

    UiSystem& ui() { return world.system<UiSystem>(); }
    void frame() { world.tick(1.0f / 60.0f); }

    GameObject* element(const char* name, GameObject* parent, Vector2 pos, Vector2 size, bool image = false) {
        GameObject* o = world.createObject(name, parent);
        auto* r = o->addComponent<UiRect>();
        r->sizeDelta = size;
        r->setAnchoredPosition(pos);
        if (image) o->addComponent<Image>();
        return o;
    }

    Scene() {
        canvasObj = world.createObject("Canvas");
        canvasObj->addComponent<UiRect>();
        canvas = canvasObj->addComponent<Canvas>();
        panel = element("Panel", canvasObj, {0, 0}, {400, 400});
        fill = element("Fill", panel, {0, 0}, {0, 0}, true);
        fill->getComponent<UiRect>()->anchorMin = {0, 0};
        fill->getComponent<UiRect>()->anchorMax = {1, 1};
        corner = element("Corner", panel, {0, 0}, {50, 50}, true);
        corner->getComponent<UiRect>()->anchorMin = corner->getComponent<UiRect>()->anchorMax = {1, 1};
        corner->getComponent<UiRect>()->pivot = {1, 1};
        plain = world.createObject("Plain", panel);
        plain->addComponent<TextLabel>();  // empty: draws nothing
        row = element("Row", canvasObj, {0, -500}, {600, 100});
        group = row->addComponent<HorizontalLayoutGroup>();
        group->spacing = 10;
        a = element("A", row, {0, 0}, {100, 50}, true);
        b = element("B", row, {0, 0}, {100, 50}, true);
        c = element("C", row, {0, 0}, {100, 50}, true);
        b->setActive(false);
        label = element("Label", canvasObj, {0, 700}, {300, 80});
        label->addComponent<TextLabel>()->text = "12";
        world.flushStarts();
        frame();
    }

    // A world-space canvas with an image on a "Car", seen by an orthographic camera.
    void addWorldDisplay() {
        GameObject* car = world.createObject("Car");
        added = world.createObject("Display", car);
        added->addComponent<UiRect>()->sizeDelta = {100, 100};
        added->addComponent<Canvas>()->renderMode = CanvasMode::WorldSpace;
        added->addComponent<Image>();
        added->transform().setLocalScale({0.01f, 0.01f, 0.01f});
        car->transform().setPosition({3, 5, 5});
        ui().setViewProjection(Matrix4x4::orthographic(-5, 5, -10, 10, 0.1f, 100));
        world.flushStarts();
    }

    std::vector<GameObject*> all() {
        return {canvasObj, panel, fill, corner, plain, row, a, b, c, label, added};
    }

    // Screen rectangles of every element (an empty box when not on screen) and the draw list's boxes.
    std::vector<LayoutRect> rects() {
        std::vector<LayoutRect> out;
        for (GameObject* o : all()) out.push_back(rectOf(o));
        for (const UiDrawItem& it : ui().drawList().items) out.push_back({it.min, it.max});
        return out;
    }
    LayoutRect rectOf(GameObject* o) {
        LayoutRect r;
        return o && ui().screenRect(*o, r) ? r : LayoutRect{};
    }
};

bool same(const LayoutRect& x, const LayoutRect& y) {
    return x.min == y.min && x.max == y.max;
}

struct ChangeCase {
    const char* what;
    std::function<void(Scene&)> prepare;  // laid out before the change (may be empty)
    std::function<void(Scene&)> change;
    std::function<GameObject*(Scene&)> watched;  // an element the change moves or resizes
};

UiRect& rectOf(GameObject* o) {
    return *o->getComponent<UiRect>();
}

const ChangeCase kChanges[] = {
    {"a leaf's anchors", nullptr,
     [](Scene& s) {
         rectOf(s.corner).anchorMin = rectOf(s.corner).anchorMax = {0, 0};
     },
     [](Scene& s) { return s.corner; }},
    {"a leaf's pivot", nullptr,
     [](Scene& s) {
         rectOf(s.corner).pivot = {0, 0};
     },
     [](Scene& s) { return s.corner; }},
    {"a parent's size", nullptr,
     [](Scene& s) {
         rectOf(s.panel).sizeDelta = {600, 200};
     },
     [](Scene& s) { return s.fill; }},
    {"a parent's anchored position", nullptr,
     [](Scene& s) {
         rectOf(s.panel).setAnchoredPosition({100, 100});
     },
     [](Scene& s) { return s.corner; }},
    {"a parent moved through its transform", nullptr,
     [](Scene& s) {
         s.panel->transform().setPosition({100, 300, 0});
     },
     [](Scene& s) { return s.plain; }},
    {"a parent scaled through its transform", nullptr,
     [](Scene& s) {
         s.panel->transform().setLocalScale({1.5f, 1.5f, 1});
     },
     [](Scene& s) { return s.corner; }},
    {"activating a child of a row", nullptr, [](Scene& s) { s.b->setActive(true); },
     [](Scene& s) { return s.a; }},
    {"hiding a child of a row", nullptr, [](Scene& s) { s.a->setActive(false); },
     [](Scene& s) { return s.c; }},
    {"a row child's width", nullptr,
     [](Scene& s) {
         rectOf(s.c).sizeDelta = {200, 50};
     },
     [](Scene& s) { return s.a; }},
    {"a row child leaving the row", nullptr, [](Scene& s) { rectOf(s.a).ignoreLayout = true; },
     [](Scene& s) { return s.c; }},
    {"the row's spacing", nullptr, [](Scene& s) { s.group->spacing = 40; }, [](Scene& s) { return s.a; }},
    {"the row's alignment", nullptr, [](Scene& s) { s.group->childAlignment = UiAlign::BottomLeft; },
     [](Scene& s) { return s.c; }},
    {"the layout group enabled",
     [](Scene& s) {
         s.group->setEnabled(false);
         rectOf(s.a).setAnchoredPosition({0, 300});
     },
     [](Scene& s) { s.group->setEnabled(true); }, [](Scene& s) { return s.a; }},
    {"the screen rotated", nullptr,
     [](Scene& s) {
         s.ui().setScreenSize({960, 540});
     },
     [](Scene& s) { return s.corner; }},
    {"the canvas's reference resolution", nullptr,
     [](Scene& s) {
         s.canvas->referenceResolution = {540, 960};
     },
     [](Scene& s) { return s.label; }},
    {"the canvas's width-or-height match",
     [](Scene& s) {
         s.ui().setScreenSize({1080, 1080});
     },
     [](Scene& s) { s.canvas->matchWidthOrHeight = 1.0f; }, [](Scene& s) { return s.corner; }},
    {"a new element", nullptr,
     [](Scene& s) {
         s.added = s.element("New", s.panel, {-100, 0}, {80, 80}, true);
     },
     [](Scene& s) { return s.added; }},
    {"an element reparented", nullptr, [](Scene& s) { s.corner->setParent(s.label, false); },
     [](Scene& s) { return s.corner; }},
    {"a UiRect added where another component was just removed",
     [](Scene& s) { s.world.destroy(s.plain->getComponent<TextLabel>()); },
     [](Scene& s) {
         s.plain->addComponent<UiRect>()->sizeDelta = {20, 20};
     },
     [](Scene& s) { return s.plain; }},
    {"a world-space canvas's parent moved", [](Scene& s) { s.addWorldDisplay(); },
     [](Scene& s) {
         s.added->parent()->transform().setPosition({3, 6, 5});
     },
     [](Scene& s) { return s.added; }},
    {"the camera moved", [](Scene& s) { s.addWorldDisplay(); },
     [](Scene& s) { s.ui().setViewProjection(Matrix4x4::orthographic(-4, 6, -10, 10, 0.1f, 100)); },
     [](Scene& s) { return s.added; }},
    {"two elements trading parents", nullptr,
     [](Scene& s) {
         s.corner->setParent(s.row, false);
         s.a->setParent(s.panel, false);
     },
     [](Scene& s) { return s.corner; }},
    {"a UiRect added to an object that filled its parent", nullptr,
     [](Scene& s) {
         auto* r = s.plain->addComponent<UiRect>();
         r->sizeDelta = {20, 20};
     },
     [](Scene& s) { return s.plain; }},
};

TEST(UiLayoutUpdate, EveryChangeShowsInTheSameFrameAsALayoutFromScratchPlacesIt) {
    for (const ChangeCase& k : kChanges) {
        Scene s;
        if (k.prepare) {
            k.prepare(s);
            s.frame();
        }
        const LayoutRect before = s.rectOf(k.watched(s));
        k.change(s);
        GameObject* watched = k.watched(s);
        s.frame();
        const LayoutRect after = s.rectOf(watched);
        EXPECT_FALSE(same(before, after)) << k.what << ": the watched element did not move";
        const std::vector<LayoutRect> updated = s.rects();
        // Hit testing sees the new place without waiting for another frame.
        if (watched->getComponent<Image>()) {
            EXPECT_EQ(s.ui().raycast(after.center()), watched) << k.what;
        }
        // The same scene laid out again from its hierarchy.
        s.ui().markLayoutDirty();
        s.ui().updateLayout();
        const std::vector<LayoutRect> scratch = s.rects();
        ASSERT_EQ(updated.size(), scratch.size()) << k.what;
        for (size_t i = 0; i < updated.size(); ++i)
            EXPECT_TRUE(same(updated[i], scratch[i])) << k.what << ": rectangle " << i << " differs";
    }
}

TEST(UiLayoutUpdate, DestroyedAndHiddenElementsLeaveTheScreenInTheSameFrame) {
    Scene s;
    s.world.destroy(s.a);  // gone at the end of the frame, off the screen at once
    s.panel->setActive(false);
    s.ui().updateLayout();
    LayoutRect r;
    EXPECT_FALSE(s.ui().screenRect(*s.a, r));
    EXPECT_FALSE(s.ui().screenRect(*s.fill, r));
    s.frame();
    // The row closes up over the destroyed child; only C's image is drawn (B is hidden).
    EXPECT_EQ(s.ui().raycast(s.rectOf(s.row).center()), s.c);
    size_t shapes = 0;
    for (const UiDrawItem& it : s.ui().drawList().items) shapes += it.shape != UiShape::Glyph;
    EXPECT_EQ(shapes, 1u);
}

TEST(UiLayoutUpdate, AFrameWithoutChangesLaysNothingOutAndAChangeLaysOutOnlyWhatItMoves) {
    Scene s;
    UiSystem& ui = s.ui();
    const int elements = ui.stats().elements;
    EXPECT_EQ(elements, 10);  // the hidden child included
    auto laidOutBy = [&](const std::function<void()>& change) {
        const UiStats before = ui.stats();
        change();
        s.frame();
        EXPECT_GT(ui.stats().checks, before.checks);  // the layout was checked
        return ui.stats().elementsLaidOut - before.elementsLaidOut;
    };
    // Idle frames, a label's new text and a press that hits nothing move no rectangle.
    EXPECT_EQ(laidOutBy([] {}), 0);
    EXPECT_EQ(laidOutBy([] {}), 0);
    EXPECT_EQ(laidOutBy([&] { s.label->getComponent<TextLabel>()->setText("1234"); }), 0);
    EXPECT_EQ(laidOutBy([&] { s.world.system<Input>().pointerDown({5, 5}); }), 0);
    EXPECT_EQ(laidOutBy([&] { s.world.system<Input>().pointerUp({5, 5}); }), 0);
    // A leaf alone; a parent with what it holds; a row child lays the row out again.
    EXPECT_EQ(laidOutBy([&] { rectOf(s.corner).pivot = {0, 0}; }), 1);
    EXPECT_EQ(laidOutBy([&] { rectOf(s.panel).sizeDelta = {500, 500}; }), 4);
    EXPECT_EQ(laidOutBy([&] { s.b->setActive(true); }), 4);
    // A canvas's transform set where the layout keeps it changes nothing; moved away, it is put back.
    EXPECT_EQ(laidOutBy([&] { s.canvasObj->transform().setPosition(s.canvasObj->transform().position()); }),
              0);
    EXPECT_EQ(laidOutBy([&] { s.canvasObj->transform().setPosition({0, 0, 0}); }), elements);
    EXPECT_EQ(s.canvasObj->transform().position(), Vector3(270, 480, 0));
    // The whole canvas when its scale changes.
    EXPECT_EQ(laidOutBy([&] { ui.setScreenSize({1080, 1920}); }), elements);
    const long long builds = ui.stats().treeBuilds;
    EXPECT_EQ(laidOutBy([] {}), 0);
    EXPECT_EQ(ui.stats().treeBuilds, builds);
    // A new object rebuilds the canvas's tree.
    laidOutBy([&] { s.element("New", s.row, {0, 0}, {10, 10}); });
    EXPECT_EQ(ui.stats().treeBuilds, builds + 1);
    EXPECT_EQ(ui.stats().elements, elements + 1);
}

TEST(UiLayoutUpdate, ALabelsNewTextIsDrawnInTheFrameItIsSet) {
    Scene s;
    if (!s.ui().font().ensureLoaded()) GTEST_SKIP() << "no font on this machine";
    auto glyphs = [&] {
        size_t n = 0;
        for (const UiDrawItem& it : s.ui().drawList().items) n += it.shape == UiShape::Glyph;
        return n;
    };
    EXPECT_EQ(glyphs(), 2u);
    s.label->getComponent<TextLabel>()->setText("12345");
    s.frame();
    EXPECT_EQ(glyphs(), 5u);
    // Also when asked again within the frame, after the layout was brought up to date.
    s.label->getComponent<TextLabel>()->text = "1";
    s.ui().updateLayout();
    EXPECT_EQ(glyphs(), 1u);
}

// A label's glyphs are kept between draw lists: after each change they are those of a
// label made afresh with the same fields in the same place.
TEST(UiLayoutUpdate, ALabelsKeptGlyphsFollowEveryChangeOfTextStyleAndRectangle) {
    Scene s;
    if (!s.ui().font().ensureLoaded()) GTEST_SKIP() << "no font on this machine";
    TextLabel* label = s.label->getComponent<TextLabel>();
    label->text = "Price 12";
    const std::function<void()> changes[] = {
        [&] { label->setText("Price 1234"); },
        [&] { label->fontSize = 30; },
        [&] { label->bold = true; },
        [&] { label->alignment = UiAlign::BottomLeft; },
        [&] {
            rectOf(s.label).sizeDelta = {120, 200};
        },  // narrower: the text wraps
        [&] { label->lineSpacing = 1.5f; },
        [&] { label->wrap = false; },
        [&] {
            rectOf(s.label).anchorMin = {0, 0};
        },
    };
    auto glyphs = [&] {
        std::vector<LayoutRect> out;
        for (const UiDrawItem& it : s.ui().drawList().items)
            if (it.shape == UiShape::Glyph) out.push_back({it.min, it.max});
        return out;
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        s.frame();
        const std::vector<LayoutRect> before = glyphs();
        changes[i]();
        s.frame();
        const std::vector<LayoutRect> kept = glyphs();
        // The same label drawn from nothing: a twin with a fresh component, the original hidden.
        GameObject* twin = s.world.createObject("Twin", s.canvasObj);
        auto* r = twin->addComponent<UiRect>();
        const UiRect& o = rectOf(s.label);
        r->anchorMin = o.anchorMin;
        r->anchorMax = o.anchorMax;
        r->pivot = o.pivot;
        r->sizeDelta = o.sizeDelta;
        r->setAnchoredPosition(o.anchoredPosition());
        auto* t = twin->addComponent<TextLabel>();
        t->text = label->text;
        t->fontSize = label->fontSize;
        t->bold = label->bold;
        t->alignment = label->alignment;
        t->wrap = label->wrap;
        t->lineSpacing = label->lineSpacing;
        s.label->setActive(false);
        s.frame();
        const std::vector<LayoutRect> fresh = glyphs();
        EXPECT_FALSE(before.size() == kept.size() &&
                     std::equal(before.begin(), before.end(), kept.begin(), same))
            << "change " << i << " left the glyphs where they were";
        ASSERT_EQ(kept.size(), fresh.size()) << "change " << i;
        for (size_t g = 0; g < kept.size(); ++g) EXPECT_TRUE(same(kept[g], fresh[g])) << "change " << i;
        s.world.destroy(twin);
        s.label->setActive(true);
    }
}

}  // namespace
