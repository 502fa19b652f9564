/*
 * Turns held keys or a deflected stick into one vector each frame and passes it to Joystick_Inputs
 * through Steer, then ends the drag with PointerUp. The steering flag marks a joystick raised
 * here, so lift never releases one that a finger holds. After Pad A, latched blocks steering until
 * the input returns to zero.
 */
#include "game/player/JoystickKeys.h"

#include "game/player/Joystick_Inputs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace game {

using engine::Vector2;

Vector2 JoystickKeys::wanted(bool left, bool right, bool up, bool down, Vector2 stick, float deadZone) {
    // Opposite keys cancel out, and right with up, (1, 1), is normalized to about (0.71, 0.71).
    Vector2 keys(static_cast<float>(right) - static_cast<float>(left),
                 static_cast<float>(up) - static_cast<float>(down));
    if (keys != Vector2::zero()) return keys.normalized();
    const float m = stick.magnitude();
    // The negated comparison also treats a NaN magnitude as centred.
    if (!(m > deadZone)) return Vector2::zero();
    return m > 1.0f ? stick / m : stick;
}

void JoystickKeys::onCreate() {
    joystick = getComponent<Joystick_Inputs>();
    if (!joystick)
        engine::log::configFault(gameObject()->path(), "JoystickKeys", "no Joystick_Inputs on the object");
}

void JoystickKeys::lift() {
    if (steering && joystick) joystick->PointerUp();
    steering = false;
}

void JoystickKeys::onFrame() {
    if (!joystick) return;
    const engine::Input& in = world().system<engine::Input>();
    if (in.pointerHeld()) {
        // The finger took over: its own PointerDown already placed the joystick.
        steering = false;
        return;
    }
    const Vector2 v = wanted(in.keyHeld("Left"), in.keyHeld("Right"), in.keyHeld("Up"), in.keyHeld("Down"),
                             in.stick(), stickDeadZone);
    if (v == Vector2::zero()) {
        latched = false;
        lift();
        return;
    }
    if (in.keyWentDown("Pad A")) {
        lift();
        latched = true;
    }
    // Tested after the zero check above, which is what clears the latch.
    if (latched) return;
    joystick->Steer(v);
    steering = true;
}

void JoystickKeys::onDeactivate() {
    lift();
    latched = false;
}

}  // namespace game
