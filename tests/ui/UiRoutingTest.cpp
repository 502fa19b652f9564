// Pointer routing: presses go to the topmost target under the pointer and bubble
// to the nearest pointer area or button; drags and the release follow the press.
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerArea.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"
#include "tests/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using uitest::UiFixture;

namespace {

struct Recorded {
    char kind;  // 'd', 'm', 'u'
    Vector2 pos;
};

struct RoutingTest : UiFixture {
    // Lower half of the screen: 1080 x 960 units = 540 x 480 pixels at the bottom.
    GameObject* area = nullptr;
    PointerArea* pa = nullptr;
    std::vector<Recorded> got;
    int hookDowns = 0;
    Vector2 positionSeenByHook;

    void SetUp() override {
        UiFixture::SetUp();
        area = world.createObject("JoystickArea", canvasObj);
        auto* r = area->addComponent<UiRect>();
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 0.5f};
        r->sizeDelta = {0, 0};
        pa = area->addComponent<PointerArea>();
        pa->addPointerDownListener([this](const PointerEvent& e) { got.push_back({'d', e.position}); });
        pa->addDragListener([this](const PointerEvent& e) { got.push_back({'m', e.position}); });
        pa->addPointerUpListener([this](const PointerEvent& e) { got.push_back({'u', e.position}); });
        // A scene hook reads the event through lastEvent() during the call.
        pa->onPointerDown.addCall("test", [this] {
            ++hookDowns;
            positionSeenByHook = pa->lastEvent().position;
        });
    }
};

TEST_F(RoutingTest, DragOnPointerAreaDeliversDownDragsWithPositionsAndUp) {
    input().pointerDown({100, 100});
    frame();
    input().pointerMove({150, 120});
    frame();
    input().pointerMove({200, 700});  // leaves the area: drags still follow the press
    input().pointerMove({200, 700});  // no movement: no drag
    frame();
    input().pointerUp({210, 710});
    frame();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].kind, 'd');
    EXPECT_EQ(got[0].pos, Vector2(100, 100));
    EXPECT_EQ(got[1].kind, 'm');
    EXPECT_EQ(got[1].pos, Vector2(150, 120));
    EXPECT_EQ(got[2].kind, 'm');
    EXPECT_EQ(got[2].pos, Vector2(200, 700));
    EXPECT_EQ(got[3].kind, 'u');
    EXPECT_EQ(got[3].pos, Vector2(210, 710));
    EXPECT_EQ(hookDowns, 1);
    EXPECT_EQ(positionSeenByHook, Vector2(100, 100));
    EXPECT_FALSE(pa->pressed());
}

TEST_F(RoutingTest, PressOutsideTheAreaAndTouchStreamReachIt) {
    input().pointerDown({100, 800});  // upper half: nothing there
    input().pointerMove({100, 100});
    input().pointerUp({100, 100});
    frame();
    EXPECT_TRUE(got.empty());
    // A touch (finger 0) is routed the same way as the mouse.
    input().pointerDown({50, 60}, 0);
    input().pointerMove({55, 60}, 0);
    input().pointerUp({55, 60}, 0);
    frame();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].pos, Vector2(55, 60));
}

TEST_F(RoutingTest, DeactivatedAreaGetsNoMoreDragsOrRelease) {
    input().pointerDown({100, 100});
    frame();
    area->setActive(false);
    input().pointerMove({120, 100});
    input().pointerUp({120, 100});
    frame();
    ASSERT_EQ(got.size(), 1u);
    area->setActive(true);
    input().pointerMove({130, 100});  // hover only, no press held
    frame();
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(RoutingTest, GameOwnPointerPassesUnderTheOverlayAndLeavesThePlayersInputAlone) {
    // A full-screen overlay (a start screen) in front of the area blocks the player's presses.
    GameObject* overlay = world.createObject("StartScreen", canvasObj);
    auto* full = overlay->addComponent<UiRect>();
    full->anchorMin = {0, 0};
    full->anchorMax = {1, 1};
    full->sizeDelta = {0, 0};
    overlay->addComponent<Image>();
    ui().setSyntheticPassThrough(overlay);
    input().pointerDown({100, 100});
    input().pointerUp({100, 100});
    frame();
    EXPECT_TRUE(got.empty()) << "the player's press stays on the overlay";

    // The game's own pointer reaches the area under it: press, drag and release in order,
    // with the drag's press position, while the player's pointer shows nothing of it.
    ui().syntheticDown({100, 100});
    frame();
    EXPECT_TRUE(ui().syntheticHeld());
    EXPECT_FALSE(input().pointerHeld());
    EXPECT_FALSE(input().pointerWentDown());
    ui().syntheticMove({160, 130});
    // The player's press meanwhile still lands on the overlay, and does not take the drag.
    input().pointerDown({300, 50});
    frame();
    input().pointerUp({300, 50});
    ui().syntheticUp({170, 140});
    frame();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind, 'd');
    EXPECT_EQ(got[0].pos, Vector2(100, 100));
    EXPECT_EQ(positionSeenByHook, Vector2(100, 100));
    EXPECT_EQ(got[1].kind, 'm');
    EXPECT_EQ(got[1].pos, Vector2(160, 130));
    EXPECT_EQ(got[2].kind, 'u');
    // The release keeps the press point and steps from the drag's last point.
    EXPECT_EQ(pa->lastEvent().pressPosition, Vector2(100, 100));
    EXPECT_EQ(pa->lastEvent().delta, Vector2(10, 10));
    EXPECT_FALSE(pa->pressed());

    // Without the pass-through the overlay blocks it like any press; a move or release
    // without a press of its own is nothing.
    ui().setSyntheticPassThrough(nullptr);
    ui().syntheticMove({120, 100});
    ui().syntheticUp({120, 100});
    ui().syntheticDown({100, 100});
    frame();
    ui().syntheticUp({100, 100});
    frame();
    EXPECT_EQ(got.size(), 3u);
}

struct ButtonTest : UiFixture {
    GameObject* btnObj = nullptr;
    Button* btn = nullptr;
    int clicks = 0;
    // Button at the screen centre: 200 x 100 units = pixels 220..320 x 455..505.
    void SetUp() override {
        UiFixture::SetUp();
        btnObj = element("Buy", nullptr, {0, 0}, {200, 100});
        btnObj->addComponent<Image>();
        btn = btnObj->addComponent<Button>();
        btn->onClick.addListener([this] { ++clicks; });
        // A label on the button never blocks it.
        GameObject* label = element("Label", btnObj, {0, 0}, {200, 100});
        label->addComponent<TextLabel>()->text = "Buy";
    }
    void tap(Vector2 down, Vector2 up) {
        input().pointerDown(down);
        frame();
        input().pointerUp(up);
        frame();
    }
};

TEST_F(ButtonTest, ReleaseInsideClicksOnce) {
    tap({270, 480}, {300, 490});
    EXPECT_EQ(clicks, 1);
    frame();
    frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PressedLookWhileHeldOverTheButton) {
    auto* img = btnObj->getComponent<Image>();
    input().pointerDown({270, 480});
    frame();
    EXPECT_TRUE(btn->pressed());
    EXPECT_EQ(img->tint(), btn->pressedColor);
    input().pointerMove({10, 10});  // dragged off: back to normal, and the release will not click
    frame();
    EXPECT_FALSE(btn->pressed());
    EXPECT_EQ(img->tint(), btn->normalColor);
    input().pointerUp({10, 10});
    frame();
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, NoClickUnlessPressAndReleaseAreBothOnTheButton) {
    struct Case {
        const char* what;
        Vector2 down, up;
    } cases[] = {
        {"released outside", {270, 480}, {270, 600}},
        {"pressed outside, released inside", {270, 600}, {270, 480}},
        {"just outside the edge", {321, 480}, {321, 480}},
    };
    for (const auto& c : cases) {
        tap(c.down, c.up);
        EXPECT_EQ(clicks, 0) << c.what;
    }
    tap({220, 455}, {320, 505});  // corners are inside
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NonInteractableButtonDoesNotClick) {
    btn->setInteractable(false);
    EXPECT_EQ(btnObj->getComponent<Image>()->tint(), btn->disabledColor);
    tap({270, 480}, {270, 480});
    EXPECT_EQ(clicks, 0);
    btn->click();  // the scripted click obeys the flag too
    EXPECT_EQ(clicks, 0);
    btn->setInteractable(true);
    tap({270, 480}, {270, 480});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TopmostTargetTakesThePress) {
    // A panel drawn after the button covers it.
    GameObject* cover = element("Cover", nullptr, {0, 0}, {400, 400});
    auto* img = cover->addComponent<Image>();
    tap({270, 480}, {270, 480});
    EXPECT_EQ(clicks, 0);
    // Not a raycast target: presses pass through it.
    img->raycastTarget = false;
    tap({270, 480}, {270, 480});
    EXPECT_EQ(clicks, 1);
    // Hidden: the same.
    img->raycastTarget = true;
    cover->setActive(false);
    tap({270, 480}, {270, 480});
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, PressAndReleaseInOneFrameClickAndScriptedClickPressesTheCentre) {
    input().pointerDown({270, 480});
    input().pointerUp({270, 480});
    frame();
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(ui().click(*btnObj));
    frame();
    EXPECT_EQ(clicks, 2);
    btnObj->setActive(false);
    EXPECT_FALSE(ui().click(*btnObj));
}

TEST_F(ButtonTest, ClickHandlerThatHidesTheButtonIsSafe) {
    btn->onClick.addListener([this] {
        btnObj->setActive(false);
        world.destroy(btnObj);
    });
    tap({270, 480}, {270, 480});
    EXPECT_EQ(clicks, 1);
    frame();
    tap({270, 480}, {270, 480});
    EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

TEST_F(UiFixture, AnInteractableSliderTakesTheValueUnderThePressAndItsDrags) {
    // 400 x 400 units at the centre: pixels 170..370 x 380..580.
    GameObject* o = element("Volume", nullptr, {0, 0}, {400, 400});
    auto* slider = o->addComponent<ProgressSlider>();
    slider->setMinValue(10);
    slider->setMaxValue(20);
    slider->setValue(20);
    int changes = 0;
    slider->onValueChanged.addListener([&] { ++changes; });
    // Display only: a press passes it by.
    input().pointerDown({220, 400});
    input().pointerUp({220, 400});
    frame();
    EXPECT_FLOAT_EQ(slider->value(), 20.0f);
    EXPECT_EQ(ui().raycast({220, 400}), nullptr);

    slider->interactable = true;
    struct Case {
        SliderDirection direction;
        Vector2 at;
        float value;
    } cases[] = {
        {SliderDirection::LeftToRight, {220, 400}, 12.5f},  // a quarter of the way from the left
        {SliderDirection::RightToLeft, {220, 400}, 17.5f},
        {SliderDirection::BottomToTop, {300, 430}, 12.5f},
        {SliderDirection::TopToBottom, {300, 430}, 17.5f},
    };
    for (const Case& c : cases) {
        slider->direction = c.direction;
        slider->setValue(20);
        input().pointerDown(c.at);
        frame();
        EXPECT_FLOAT_EQ(slider->value(), c.value) << static_cast<int>(c.direction);
        input().pointerUp(c.at);
        frame();
    }
    // The press's drags follow the pointer off the slider, clamped to its ends; a release
    // changes nothing more.
    slider->direction = SliderDirection::LeftToRight;
    changes = 0;
    input().pointerDown({270, 480});
    frame();
    EXPECT_FLOAT_EQ(slider->value(), 15.0f);
    input().pointerMove({900, 100});
    frame();
    EXPECT_FLOAT_EQ(slider->value(), 20.0f);
    input().pointerMove({-50, 100});
    input().pointerUp({300, 480});
    frame();
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    EXPECT_EQ(changes, 3);
}

TEST_F(UiFixture, HigherSortOrderCanvasIsOnTopWhateverTheCreationOrder) {
    GameObject* popupRoot = world.createObject("Popup");
    popupRoot->addComponent<UiRect>();
    auto* popup = popupRoot->addComponent<Canvas>();
    popup->sortOrder = 5;
    world.flushStarts();
    GameObject* a = element("OnPopup", popupRoot, {0, 0}, {400, 400});
    a->addComponent<Image>();
    GameObject* b = element("OnHud", nullptr, {0, 0}, {400, 400});  // later in hierarchy, lower canvas
    b->addComponent<Image>();
    EXPECT_EQ(ui().raycast({270, 480}), a);
    popup->sortOrder = -1;
    ui().updateLayout();
    EXPECT_EQ(ui().raycast({270, 480}), b);
    EXPECT_EQ(ui().raycast({10, 10}), nullptr);  // the canvases themselves catch nothing
}

}  // namespace
