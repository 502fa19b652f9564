// Easing curves for tweens and feedback steps: t in [0, 1] to progress (0 at
// t = 0, 1 at t = 1; back and elastic overshoot in between).
#pragma once

#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce
};

// t is clamped to [0, 1].
float evaluateEase(Ease e, float t);
// Scene names are the enum names: "Linear", "OutSine", "InOutBack"...
bool easeFromName(std::string_view name, Ease& out);
const char* easeName(Ease e);

}  // namespace engine
