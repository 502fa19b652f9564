// The first-run hint: an animated hand that drags across the joystick area, shown
// until the player's first drag of the joystick (a touch, the keys or a stick).
// The first drag is remembered in the store ("shell.firstDrag"), so the hint never
// shows again, until progress is reset. Runs on real time, so it moves under the
// start screen and while paused. Sits on the hint's root object in the HUD.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector2.h"

#include <string_view>

namespace engine {
class UiRect;
}

namespace game {

class Joystick_Inputs;

class FirstRunHint : public engine::Component {
  public:
    static constexpr std::string_view kKey = "shell.firstDrag";

    engine::Ref<engine::UiRect> hand;         // moved along the drag
    engine::Ref<engine::GameObject> ripple;   // shown where the finger presses
    engine::Vector2 dragFrom{-200.0f, 0.0f};  // canvas units in the hint's rectangle
    engine::Vector2 dragTo{200.0f, 60.0f};
    float period = 2.0f;  // seconds per demonstrated drag

    void onStart() override;
    void onFrame() override;
    bool Done() const { return done; }

    // Where the hand is (0..1 along the drag) and whether it presses, at 'phase' 0..1 of a period.
    static float dragAt(float phase);
    static bool pressedAt(float phase);

  private:
    void finish();
    engine::Ref<Joystick_Inputs> joystick;
    float clock = 0.0f;
    bool done = false;
};

}  // namespace game
