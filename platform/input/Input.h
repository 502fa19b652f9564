// Touch, mouse and keyboard input as the game sees it.
//
// One pointer stream: the first touch, else the mouse. While a finger is down the
// mouse is ignored, and further fingers are ignored until the first one lifts. Then
// the next finger down, or one still down that moves, takes the stream with a press
// where it is (a second finger can go on steering without lifting first).
// Keys are named as SDL names them ("W", "A", "Space", "Escape", "Left"); single
// letters are matched without regard to case. A game controller's buttons are keys
// named "Pad A", "Pad B", "Pad Start", "Pad Back"..., and its left stick is one
// analogue vector (x right, y up, each -1..1; stickMove).
//
// Events are pushed by the window's event pump and by the headless runner's input
// scripts through the same calls. They are queued and applied at step 3 of the next
// World::tick (before on frame), so "went down this frame" reads true during that
// frame's on frame and on late frame. The UI module routes frameEvents() to pointer
// areas and buttons in the same step.
#pragma once

#include "platform/core/Subsystem.h"
#include "platform/math/Vector2.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {

// One event of the pointer stream, as delivered to UI handlers.
struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 delta;          // since the stream's previous event
    Vector2 pressPosition;  // where the current press began
    int pointerId = -1;     // -1 the mouse, else the touch finger id
};

class Input : public Subsystem {
  public:
    static constexpr int kMouse = -1;

    explicit Input(World& world) : Subsystem(world) {}
    // Input is applied before the UI routes it (UiSystem runs at a higher priority).
    int priority() const override { return -100; }
    void routeInput() override;
    void sceneUnloading() override;

    // --- event entry points (queued until the next frame's input step) ---
    void pointerDown(Vector2 screenPos, int pointerId = kMouse);
    void pointerMove(Vector2 screenPos, int pointerId = kMouse);
    void pointerUp(Vector2 screenPos, int pointerId = kMouse);
    void keyDown(std::string_view key);
    void keyUp(std::string_view key);
    // The controller's left stick (x right, y up; components clamped to -1..1).
    void stickMove(Vector2 value);
    // Lifts the pointer and every held key and centres the stick (window focus lost); queued.
    void releaseAll();
    // The page or window went out of sight (a hidden tab, a minimised window); queued.
    void windowHidden();

    // --- state after this frame's events ---
    Vector2 pointerPosition() const { return pointerPos_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerWentDown() const { return wentDown_; }
    bool pointerWentUp() const { return wentUp_; }
    bool keyHeld(std::string_view key) const;
    bool keyWentDown(std::string_view key) const;
    bool keyWentUp(std::string_view key) const;
    // Some key (or controller button) went down this frame.
    bool anyKeyWentDown() const { return !down_.empty(); }
    // The page or window was hidden since the previous frame (its frames may have stopped).
    bool wentHidden() const { return wentHidden_; }
    Vector2 stick() const { return stick_; }
    // Pointer events of the stream applied this frame, in order.
    const std::vector<PointerEvent>& frameEvents() const { return frameEvents_; }
    // Events queued for the next input step.
    int pendingCount() const { return static_cast<int>(queue_.size()); }

    // Canonical key name: single letters upper-cased, everything else as given.
    static std::string normalizeKey(std::string_view key);

  private:
    struct Raw {
        enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Stick, ReleaseAll, Hidden };
        Kind kind;
        Vector2 pos;
        int pointerId = kMouse;
        std::string key;
    };
    void apply(const Raw& e);
    void emit(PointerEvent::Kind kind, Vector2 pos, int id);

    std::vector<Raw> queue_;
    std::vector<Raw> routing_;  // this frame's events while they are applied
    std::vector<PointerEvent> frameEvents_;
    std::unordered_set<std::string> held_;
    std::unordered_set<std::string> down_;
    std::unordered_set<std::string> up_;
    Vector2 pointerPos_;
    Vector2 stick_;
    Vector2 pressPos_;
    bool pointerHeld_ = false;
    bool wentDown_ = false;
    bool wentUp_ = false;
    bool wentHidden_ = false;
    int activeId_ = kMouse;     // source of the held press
    std::vector<int> fingers_;  // touch ids currently down, in press order
};

}  // namespace engine
