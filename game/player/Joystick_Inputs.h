// The on-screen joystick: a touch anywhere on the joystick area places the ring
// and knob under the finger, dragging moves the knob inside the ring and sets the
// drive vector JoystickVec (length 0 to 1), lifting the finger zeroes it and puts
// the joystick back at its resting place. Sits on the screen-space UI object
// tagged "Joystick"; the area's pointer-down, drag and pointer-up events are bound
// in the scene to PointerDown, Drag and PointerUp.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector2.h"

namespace engine {
class PointerArea;
struct PointerEvent;
}  // namespace engine

namespace game {

// Drive vector and knob position for a drag to p, with the ring centred at c and radius R.
struct JoystickDrag {
    engine::Vector2 vec;   // (p - c) / R inside the ring, unit length on or beyond the rim
    engine::Vector2 knob;  // inside: c + d * vec (distance d^2 / R from c); otherwise on the rim
};
JoystickDrag joystickDrag(engine::Vector2 p, engine::Vector2 c, float R);

class Joystick_Inputs : public engine::Component {
  public:
    float radiusJoystick = 0.0f;                   // divisor of the ring's height giving the radius
    engine::Ref<engine::GameObject> Joystick;      // the knob
    engine::Ref<engine::GameObject> JoystickBG;    // the ring; its layout rectangle gives the radius
    engine::Ref<engine::GameObject> joystickPack;  // shown only while a touch is held
    engine::Vector2 JoystickVec;                   // drive vector; zero while no touch is held

    void onStart() override;
    // Places the joystick under the current (first) pointer and shows it.
    void PointerDown();
    // Moves the knob and sets the vector from the drag's pointer position.
    void Drag(const engine::PointerEvent& eventData);
    // The form bound to a scene hook: takes the event the joystick's pointer area is delivering.
    void Drag();
    // Zeroes the vector and puts the joystick back at its resting place.
    void PointerUp();
    // Keys and controller sticks take the touch's path: the first call places the joystick at
    // its resting place as a touch there would, then each call drags the knob to
    // centre + v * radius, so JoystickVec becomes v (|v| <= 1). PointerUp ends it.
    void Steer(engine::Vector2 v);

    // Working state, readable for watches and tests.
    engine::Vector2 TouchPos() const { return joystickTouchPos; }
    engine::Vector2 OriginalPos() const { return joystickOriginalPos; }
    float Radius() const { return joystickRadius; }

  private:
    engine::PointerArea* area();
    void placeAt(engine::Vector2 knob, engine::Vector2 background);
    void dragTo(engine::Vector2 p);

    engine::Vector2 joystickTouchPos;
    engine::Vector2 joystickOriginalPos;
    float joystickRadius = 0.0f;
};

}  // namespace game
