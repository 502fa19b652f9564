#include "game/player/Joystick_Inputs.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/PointerArea.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <cmath>

namespace game {

using engine::Vector2;
using engine::Vector3;

JoystickDrag joystickDrag(Vector2 p, Vector2 c, float R) {
    const float d = Vector2::distance(p, c);
    JoystickDrag out;
    if (d < R) {
        // Inside the ring the knob trails the finger (distance d^2 / R) and meets it at the rim.
        out.vec = (p - c) / R;
        out.knob = c + out.vec * d;
    } else {
        out.vec = (p - c).normalized();
        out.knob = c + out.vec * R;
    }
    return out;
}

void Joystick_Inputs::onStart() {
    if (!JoystickBG) {
        engine::log::configFault(gameObject()->path(), "Joystick_Inputs", "JoystickBG is not set");
        return;
    }
    const Vector3 bg = JoystickBG->transform().position();
    joystickOriginalPos = Vector2(bg.x, bg.y);
    auto* rect = JoystickBG->getComponent<engine::UiRect>();
    if (!rect) {
        engine::log::configFault(gameObject()->path(), "Joystick_Inputs", "JoystickBG has no UiRect");
        return;
    }
    if (!(radiusJoystick > 0.0f))
        engine::log::configFault(gameObject()->path(), "Joystick_Inputs", "radiusJoystick must be above 0");
    // The layout rectangle is in canvas units; positions are screen pixels, so the height is
    // taken through the canvas scale and the knob stays on the ring that is drawn.
    const float screenHeight = rect->rect().height() * std::fabs(JoystickBG->transform().lossyScale().y);
    joystickRadius = screenHeight / radiusJoystick;
}

void Joystick_Inputs::placeAt(Vector2 knob, Vector2 background) {
    if (Joystick) Joystick->transform().setPosition(Vector3(knob.x, knob.y, 0.0f));
    if (JoystickBG) JoystickBG->transform().setPosition(Vector3(background.x, background.y, 0.0f));
}

engine::PointerArea* Joystick_Inputs::area() {
    // The area may sit on this object, below it (a full-width touch strip) or above it.
    engine::PointerArea* a = getComponent<engine::PointerArea>();
    if (!a) a = getComponentInChildren<engine::PointerArea>();
    if (!a) a = getComponentInParent<engine::PointerArea>();
    return a;
}

void Joystick_Inputs::PointerDown() {
    // Where the press being delivered went down (the player's finger or the UI's own pointer);
    // the first pointer's place when called from elsewhere.
    engine::PointerArea* a = area();
    const Vector2 p =
        a && a->pressed() ? a->lastEvent().position : world().system<engine::Input>().pointerPosition();
    // Shown and laid out first: the layout keeps a place set by code only on elements it has
    // already placed, and the hidden ring and knob were never placed.
    if (joystickPack && !joystickPack->activeSelf()) {
        joystickPack->setActive(true);
        world().system<engine::UiSystem>().updateLayout();
    }
    placeAt(p, p);
    joystickTouchPos = p;
}

void Joystick_Inputs::Drag(const engine::PointerEvent& eventData) {
    dragTo(eventData.position);
}

void Joystick_Inputs::Drag() {
    engine::PointerArea* a = area();
    if (!a) {
        engine::log::configFault(gameObject()->path(), "Joystick_Inputs", "no PointerArea delivers the drag");
        return;
    }
    dragTo(a->lastEvent().position);
}

void Joystick_Inputs::dragTo(Vector2 p) {
    const JoystickDrag r = joystickDrag(p, joystickTouchPos, joystickRadius);
    JoystickVec = r.vec;
    if (Joystick) Joystick->transform().setPosition(Vector3(r.knob.x, r.knob.y, 0.0f));
}

void Joystick_Inputs::Steer(Vector2 v) {
    if (joystickPack && !joystickPack->activeSelf()) {
        joystickPack->setActive(true);
        world().system<engine::UiSystem>().updateLayout();
        placeAt(joystickOriginalPos, joystickOriginalPos);
        joystickTouchPos = joystickOriginalPos;
    } else if (!joystickPack && JoystickVec == Vector2::zero()) {
        joystickTouchPos = joystickOriginalPos;
    }
    if (v.magnitude() > 1.0f) v = v.normalized();
    dragTo(joystickTouchPos + v * joystickRadius);
}

void Joystick_Inputs::PointerUp() {
    JoystickVec = Vector2::zero();
    placeAt(joystickOriginalPos, joystickOriginalPos);
    if (joystickPack) joystickPack->setActive(false);
}

}  // namespace game
