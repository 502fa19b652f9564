// Desktop and controller steering through the on-screen joystick: the arrow keys
// and a game controller's left stick drive Joystick_Inputs along the same path a
// touch takes (the ring shows at its resting place and the knob follows), so the
// car, its model and the release boost behave exactly as under a finger. Letting
// go of the keys or centring the stick lifts the joystick; the controller's A
// button lifts it at once (the release boost), and the stick must come back to
// the centre before it steers again. A held touch always wins. Sits next to
// Joystick_Inputs on the object tagged "Joystick".
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector2.h"

namespace game {

class Joystick_Inputs;

class JoystickKeys : public engine::Component {
  public:
    float stickDeadZone = 0.2f;  // stick deflection (0..1) below which the stick counts as centred
    bool Steering() const { return steering; }

    void onCreate() override;
    void onFrame() override;
    void onDeactivate() override;

    // The drive vector the keys and the stick ask for this frame (zero: none).
    static engine::Vector2 wanted(bool left, bool right, bool up, bool down, engine::Vector2 stick,
                                  float deadZone);

  private:
    void lift();

    engine::Ref<Joystick_Inputs> joystick;
    bool steering = false;
    bool latched = false;  // released by the A button: waits for the stick to centre
};

}  // namespace game
