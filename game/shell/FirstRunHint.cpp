#include "game/shell/FirstRunHint.h"

#include "game/player/Joystick_Inputs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/ui/UiRect.h"

#include <cmath>

namespace game {

namespace {
constexpr float kPressAt = 0.1f;  // the finger lands
constexpr float kDragEnd = 0.7f;  // and has arrived
constexpr float kLiftAt = 0.85f;  // then lifts; the rest of the period is a pause
}  // namespace

float FirstRunHint::dragAt(float phase) {
    if (phase <= kPressAt) return 0.0f;
    if (phase >= kDragEnd) return 1.0f;
    const float t = (phase - kPressAt) / (kDragEnd - kPressAt);
    return t * t * (3.0f - 2.0f * t);  // smooth start and stop, like a finger
}

bool FirstRunHint::pressedAt(float phase) {
    return phase >= kPressAt && phase < kLiftAt;
}

void FirstRunHint::onStart() {
    if (world().system<engine::PrefsSystem>().hasKey(kKey)) {
        done = true;
        gameObject()->setActive(false);
        return;
    }
    if (engine::GameObject* pad = world().findWithTag("Joystick"))
        joystick = pad->getComponent<Joystick_Inputs>();
    if (!joystick)
        engine::log::configFault(gameObject()->path(), "FirstRunHint",
                                 "no Joystick_Inputs tagged \"Joystick\"");
}

void FirstRunHint::finish() {
    done = true;
    world().system<engine::PrefsSystem>().setInt(kKey, 1);
    gameObject()->setActive(false);
}

void FirstRunHint::onFrame() {
    if (done) return;
    if (joystick && joystick->JoystickVec != engine::Vector2::zero()) {
        finish();
        return;
    }
    // Under the start screen and the pause menu (the clock stopped) the hint waits out of sight.
    const bool shown = world().time().timeScale() > 0.0f;
    for (const auto& child : gameObject()->children())
        if (child.get() != ripple.get() && child->activeSelf() != shown) child->setActive(shown);
    if (shown) clock += world().time().unscaledDeltaTime();
    const float phase = period > 0.0f ? std::fmod(clock, period) / period : 0.0f;
    if (hand) hand->setAnchoredPosition(dragFrom + (dragTo - dragFrom) * dragAt(phase));
    const bool press = shown && pressedAt(phase);
    if (ripple && ripple->activeSelf() != press) ripple->setActive(press);
}

}  // namespace game
