/*
 * Grows an object from fromScale to full size: activation rewinds the elapsed time, then onFrame
 * adds real time until progress reaches 1.
 */
#include "game/shell/PopIn.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace game {

float PopIn::easeOut(float t) {
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
}

void PopIn::applyScale() {
    // Halfway with fromScale 0.8, easeOut(0.5) is 0.875, so the scale is 0.975.
    const float s = fromScale + (1.0f - fromScale) * easeOut(Progress());
    gameObject()->transform().setLocalScale({s, s, 1.0f});
}

void PopIn::onActivate() {
    elapsed = 0.0f;
    applyScale();
}

void PopIn::onFrame() {
    if (Progress() >= 1.0f) return;
    elapsed += world().time().unscaledDeltaTime();
    applyScale();
}

}  // namespace game
