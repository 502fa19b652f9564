// The pointer stream (first touch, else the mouse) and key states per frame.
#include "platform/core/World.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

using engine::Input;
using engine::PointerEvent;
using engine::Vector2;
using engine::World;

namespace {

// Members initialise in declaration order, so world must stay above in, which is a reference to
// the input system that world hands out. Tests queue events on in and then call frame(), because
// one tick is what applies them.
struct InputTest : ::testing::Test {
    World world;
    Input& in = world.system<Input>();
    void frame() { world.tick(1.0f / 60.0f); }
};

TEST_F(InputTest, EventsApplyAtTheNextFrameAndWentDownLastsOneFrame) {
    in.pointerDown({10, 20});
    EXPECT_FALSE(in.pointerHeld());  // queued until the frame's input step
    frame();
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_TRUE(in.pointerWentDown());
    EXPECT_EQ(in.pointerPosition(), Vector2(10, 20));
    frame();
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_FALSE(in.pointerWentDown());
    in.pointerMove({30, 40});
    in.pointerUp({35, 45});
    frame();
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_TRUE(in.pointerWentUp());
    ASSERT_EQ(in.frameEvents().size(), 2u);
    EXPECT_EQ(in.frameEvents()[0].kind, PointerEvent::Kind::Move);
    // The delta runs from the previous pointer position: (30, 40) minus (10, 20).
    EXPECT_EQ(in.frameEvents()[0].delta, Vector2(20, 20));
    EXPECT_EQ(in.frameEvents()[1].kind, PointerEvent::Kind::Up);
    // The press position stays where the pointer went down, although it moved to (30, 40) and was
    // released at (35, 45).
    EXPECT_EQ(in.frameEvents()[1].pressPosition, Vector2(10, 20));
    frame();
    EXPECT_FALSE(in.pointerWentUp());
    EXPECT_TRUE(in.frameEvents().empty());
}

TEST_F(InputTest, PressAndReleaseInOneFrameAreBothSeen) {
    in.pointerDown({5, 5});
    in.pointerUp({5, 5});
    frame();
    // Press and release flags can both be set in one frame while held is already false, so a quick
    // tap is not lost between two frames.
    EXPECT_TRUE(in.pointerWentDown());
    EXPECT_TRUE(in.pointerWentUp());
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.frameEvents().size(), 2u);
}

TEST_F(InputTest, FirstTouchOwnsTheStreamAndTheMouseWaits) {
    in.pointerDown({100, 100}, 7);  // finger 7
    in.pointerDown({300, 300}, 8);  // a second finger: ignored
    in.pointerDown({500, 500});     // the mouse: ignored while a finger is down
    in.pointerMove({310, 310}, 8);
    in.pointerMove({120, 100}, 7);
    frame();
    // Five calls were queued, but just the down and the move of finger 7 come through; finger 8
    // and the mouse leave no events.
    ASSERT_EQ(in.frameEvents().size(), 2u);
    EXPECT_EQ(in.frameEvents()[0].pointerId, 7);
    EXPECT_EQ(in.frameEvents()[1].position, Vector2(120, 100));
    in.pointerUp({310, 310}, 8);  // not the stream's finger
    frame();
    EXPECT_TRUE(in.pointerHeld());
    in.pointerUp({120, 100}, 7);
    frame();
    EXPECT_FALSE(in.pointerHeld());
    // Lifting the finger keeps the last position and does not reset it.
    EXPECT_EQ(in.pointerPosition(), Vector2(120, 100));
}

TEST_F(InputTest, AFingerLeftDownTakesTheStreamWhenItMovesAfterTheFirstLifts) {
    in.pointerDown({100, 100}, 7);
    in.pointerDown({300, 300}, 8);  // ignored while finger 7 holds the stream
    frame();
    in.pointerUp({100, 100}, 7);
    frame();
    EXPECT_FALSE(in.pointerHeld());
    in.pointerMove({320, 300}, 8);  // finger 8 drags on: a press where it is, then its drags
    in.pointerMove({340, 300}, 8);
    frame();
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_TRUE(in.pointerWentDown());
    ASSERT_EQ(in.frameEvents().size(), 2u);
    EXPECT_EQ(in.frameEvents()[0].kind, PointerEvent::Kind::Down);
    EXPECT_EQ(in.frameEvents()[0].pointerId, 8);
    EXPECT_EQ(in.frameEvents()[0].position, Vector2(320, 300));
    EXPECT_EQ(in.frameEvents()[1].kind, PointerEvent::Kind::Move);
    EXPECT_EQ(in.frameEvents()[1].pressPosition, Vector2(320, 300));
    in.pointerMove({360, 300}, 7);  // a finger that was lifted moves nothing
    in.pointerUp({340, 300}, 8);
    frame();
    EXPECT_FALSE(in.pointerHeld());
    ASSERT_EQ(in.frameEvents().size(), 1u);
    EXPECT_EQ(in.frameEvents()[0].kind, PointerEvent::Kind::Up);
}

TEST_F(InputTest, TouchTakesOverAHeldMouseButton) {
    in.pointerDown({1, 1});
    frame();
    in.pointerDown({50, 60}, 3);
    frame();
    // One queued touch yields two events: the held mouse press is closed first, so a listener sees
    // an up for the old pointer before the down of the new one.
    ASSERT_EQ(in.frameEvents().size(), 2u);
    EXPECT_EQ(in.frameEvents()[0].kind, PointerEvent::Kind::Up);  // the mouse press ends
    EXPECT_EQ(in.frameEvents()[0].pointerId, Input::kMouse);
    EXPECT_EQ(in.frameEvents()[1].kind, PointerEvent::Kind::Down);
    EXPECT_EQ(in.frameEvents()[1].pointerId, 3);
    in.pointerUp({1, 1});  // the mouse release no longer ends anything
    frame();
    EXPECT_TRUE(in.pointerHeld());
}

TEST_F(InputTest, MouseHoverMovesThePositionWithoutEvents) {
    in.pointerMove({42, 43});
    frame();
    EXPECT_EQ(in.pointerPosition(), Vector2(42, 43));
    EXPECT_TRUE(in.frameEvents().empty());
    EXPECT_FALSE(in.pointerHeld());
}

TEST_F(InputTest, KeysHeldAndWentDownByNameWithoutCaseForLetters) {
    in.keyDown("w");
    frame();
    EXPECT_TRUE(in.keyHeld("W"));
    EXPECT_TRUE(in.keyWentDown("W"));
    EXPECT_TRUE(in.keyWentDown("w"));
    EXPECT_FALSE(in.keyHeld("A"));
    in.keyDown("W");  // key repeat while held: not a new press
    frame();
    EXPECT_TRUE(in.keyHeld("W"));
    EXPECT_FALSE(in.keyWentDown("W"));
    in.keyUp("W");
    in.keyDown("Space");
    frame();
    EXPECT_FALSE(in.keyHeld("W"));
    EXPECT_TRUE(in.keyWentUp("W"));
    EXPECT_TRUE(in.keyWentDown("Space"));
    EXPECT_FALSE(in.keyHeld("space"));  // names longer than one letter are exact
}

TEST_F(InputTest, ReleaseAllLiftsPointerAndKeys) {
    in.pointerDown({9, 9}, 2);
    in.keyDown("A");
    frame();
    in.releaseAll();
    frame();
    EXPECT_FALSE(in.pointerHeld());
    // releaseAll shows up as an ordinary release at the next frame, so code waiting for the up
    // event still gets it.
    EXPECT_TRUE(in.pointerWentUp());
    EXPECT_FALSE(in.keyHeld("A"));
    EXPECT_TRUE(in.keyWentUp("A"));
    // A new touch starts a fresh press afterwards.
    in.pointerDown({1, 2}, 4);
    frame();
    EXPECT_TRUE(in.pointerWentDown());
}

TEST_F(InputTest, StickIsClampedAppliedAtTheFrameAndCentredWhenFocusIsLost) {
    in.stickMove({0.25f, -3.0f});
    EXPECT_EQ(in.stick(), Vector2::zero());
    frame();
    // Each component is clamped by itself to -1..1: y goes from -3 to -1 while x keeps 0.25, which
    // scaling the whole vector down would have changed.
    EXPECT_EQ(in.stick(), Vector2(0.25f, -1.0f));
    // This press is still queued when releaseAll is called, and the key must not end up held after
    // the frame.
    in.keyDown("Pad A");
    in.releaseAll();
    frame();
    EXPECT_EQ(in.stick(), Vector2::zero());
    EXPECT_FALSE(in.keyHeld("Pad A"));
}

}  // namespace
