// Tweens: move (or scale) a transform to a target over a duration along an
// easing curve, ticked by the FeedbackSystem once per frame (after on late
// frame) in scaled time unless asked for real time. The last tick lands exactly
// on the target, then the completion callback runs.
//
//   Tween::move(player.transform(), parkPos.transform().position(), 2.1f, Ease::OutSine)
//       .onComplete([this] { parked = true; });
//
// A tween stops by itself when its object is destroyed. Starting a tween of the
// same kind on a transform that already runs one leaves both running (the later
// one wins each frame); kill the old handle when that is not wanted.
#pragma once

#include "platform/feedback/Ease.h"
#include "platform/math/Vector3.h"

#include <functional>
#include <memory>

namespace engine {

class Transform;
struct TweenState;

class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenState> s) : s_(std::move(s)) {}

    // Running (not finished, not killed, object alive).
    bool isActive() const;
    // Stops it where it is; with complete, jumps to the target and runs the callback.
    void kill(bool complete = false);
    TweenHandle& onComplete(std::function<void()> fn);
    TweenHandle& setEase(Ease e);
    // Seconds to wait before starting (the start value is read when it starts).
    TweenHandle& setDelay(float seconds);
    // Runs on unscaled (real) time.
    TweenHandle& setRealTime(bool real = true);
    // Elapsed fraction of the duration, 0..1 (1 when finished; 0 when unknown).
    float progress() const;

  private:
    std::weak_ptr<TweenState> s_;
};

class Tween {
  public:
    // World position.
    static TweenHandle move(Transform& t, const Vector3& target, float duration, Ease ease = Ease::OutSine);
    // Local position.
    static TweenHandle moveLocal(Transform& t, const Vector3& target, float duration,
                                 Ease ease = Ease::OutSine);
    static TweenHandle scale(Transform& t, const Vector3& target, float duration, Ease ease = Ease::OutSine);
    // Kills every tween on the transform's object; returns how many.
    static int killAll(Transform& t, bool complete = false);
};

}  // namespace engine
