// Internal: the state of one tween, shared by its handle and the FeedbackSystem.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/feedback/Ease.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <functional>

namespace engine {

struct TweenState {
    enum class Kind { Move, MoveLocal, Scale };
    Kind kind = Kind::Move;
    Ref<GameObject> object;
    Vector3 from;
    Vector3 to;
    float duration = 0.0f;
    float delay = 0.0f;
    float elapsed = 0.0f;
    double startTime = 0.0;  // clock reading at creation (scaled or real, by realTime)
    Ease ease = Ease::OutSine;
    bool realTime = false;
    bool started = false;
    bool done = false;
    std::function<void()> onComplete;
};

// Brings a tween to the clock readings now; false once it has finished or lost its object.
bool advanceTween(TweenState& t, double scaledNow, double realNow);

}  // namespace engine
