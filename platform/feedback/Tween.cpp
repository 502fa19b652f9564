/*
 * Creates tweens, moves them along their curve and ends them. Starting one builds a shared state,
 * registers it with the FeedbackSystem and returns a handle that holds it weakly, so handle calls
 * do nothing once the state is gone. The system then calls advanceTween with both clock readings
 * each frame. Completion and kills both end in finish, which marks the state done and leaves its
 * removal to the system's next pass.
 */
#include "platform/feedback/Tween.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/feedback/FeedbackSystem.h"
#include "platform/feedback/TweenState.h"

namespace engine {

namespace {

Vector3 current(const TweenState& t) {
    Transform& tr = t.object->transform();
    switch (t.kind) {
        case TweenState::Kind::Move:
            return tr.position();
        case TweenState::Kind::MoveLocal:
            return tr.localPosition();
        case TweenState::Kind::Scale:
            return tr.localScale();
    }
    return {};
}

void set(TweenState& t, const Vector3& v) {
    Transform& tr = t.object->transform();
    switch (t.kind) {
        case TweenState::Kind::Move:
            tr.setPosition(v);
            break;
        case TweenState::Kind::MoveLocal:
            tr.setLocalPosition(v);
            break;
        case TweenState::Kind::Scale:
            tr.setLocalScale(v);
            break;
    }
}

// Ends a tween at most once. Without jump the object stays where it is and the callback is not
// run.
void finish(TweenState& t, bool jump) {
    if (t.done) return;
    // Set before the callback runs, so a callback that kills its own tween finds it already ended.
    t.done = true;
    if (jump) {
        if (t.object) set(t, t.to);
        if (t.onComplete) {
            // Moved out first, so the callback may assign a new onComplete through the handle
            // without destroying the function being run.
            auto fn = std::move(t.onComplete);
            t.onComplete = nullptr;
            fn();
        }
    }
}

TweenHandle start(TweenState::Kind kind, Transform& tr, const Vector3& target, float duration, Ease ease) {
    GameObject& obj = tr.gameObject();
    World* w = obj.world();
    if (!w) {
        log::warning("tween: [", obj.name(), "] cannot tween an object that is not in a world");
        // An empty handle: chained calls on it are harmless and isActive is false.
        return {};
    }
    auto s = std::make_shared<TweenState>();
    s->kind = kind;
    s->object = &obj;
    s->to = target;
    s->duration = duration;
    s->ease = ease;
    s->startTime = w->time().time();
    w->system<FeedbackSystem>().addTween(s);
    return TweenHandle(s);
}

}  // namespace

bool advanceTween(TweenState& t, double scaledNow, double realNow) {
    if (t.done) return false;
    if (!t.object) {
        t.done = true;
        return false;
    }
    const double now = t.realTime ? realNow : scaledNow;
    // Measured from the start stamp, not summed from frame steps, so uneven frames add no drift.
    // Started at 10.0 with a delay of 0.5, a tick at 10.4 gives -0.1 and waits; one at 11.0 gives
    // 0.5.
    const float elapsed = static_cast<float>(now - t.startTime - t.delay);
    if (elapsed < 0.0f) return true;
    if (!t.started) {
        t.started = true;
        // Read on the first tick past the delay, so movement made while waiting is kept.
        t.from = current(t);
    }
    t.elapsed = elapsed;
    // The small tolerance keeps rounding from costing an extra frame. A zero or negative duration
    // also ends here, so the division below never sees zero.
    if (t.elapsed + 1e-6f >= t.duration) {
        finish(t, true);
        return false;
    }
    const float k = evaluateEase(t.ease, t.elapsed / t.duration);
    set(t, t.from + (t.to - t.from) * k);
    return true;
}

bool TweenHandle::isActive() const {
    auto s = s_.lock();
    return s && !s->done && s->object;
}

void TweenHandle::kill(bool complete) {
    if (auto s = s_.lock()) finish(*s, complete);
}

TweenHandle& TweenHandle::onComplete(std::function<void()> fn) {
    if (auto s = s_.lock()) s->onComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::setEase(Ease e) {
    if (auto s = s_.lock()) s->ease = e;
    return *this;
}

TweenHandle& TweenHandle::setDelay(float seconds) {
    if (auto s = s_.lock()) s->delay = seconds;
    return *this;
}

TweenHandle& TweenHandle::setRealTime(bool real) {
    auto s = s_.lock();
    // The clock can change only before the start value has been read. The stamp is taken afresh,
    // so a delay already partly waited begins again.
    if (!s || s->realTime == real || s->started || !s->object || !s->object->world()) return *this;
    // Restart the clock on the other time base.
    const Time& tm = s->object->world()->time();
    s->startTime = real ? tm.unscaledTime() : tm.time();
    s->realTime = real;
    return *this;
}

float TweenHandle::progress() const {
    auto s = s_.lock();
    if (!s) return 0.0f;
    // Killed tweens also read 1 here while their state exists; after the system drops it, the
    // handle reads 0.
    if (s->done) return 1.0f;
    return s->duration > 0.0f ? mathf::clamp01(s->elapsed / s->duration) : 0.0f;
}

TweenHandle Tween::move(Transform& t, const Vector3& target, float duration, Ease ease) {
    return start(TweenState::Kind::Move, t, target, duration, ease);
}
TweenHandle Tween::moveLocal(Transform& t, const Vector3& target, float duration, Ease ease) {
    return start(TweenState::Kind::MoveLocal, t, target, duration, ease);
}
TweenHandle Tween::scale(Transform& t, const Vector3& target, float duration, Ease ease) {
    return start(TweenState::Kind::Scale, t, target, duration, ease);
}

int Tween::killAll(Transform& t, bool complete) {
    World* w = t.gameObject().world();
    if (!w) return 0;
    FeedbackSystem* fs = w->findSystem<FeedbackSystem>();
    if (!fs) return 0;
    int n = 0;
    auto list = fs->tweens();  // completion callbacks may start or kill tweens
    // Matches by object, so all three kinds are killed. Tweens already ended by an earlier
    // callback in this loop are not counted, and ones started by a callback survive.
    for (auto& s : list)
        if (!s->done && s->object.get() == &t.gameObject()) {
            finish(*s, complete);
            ++n;
        }
    return n;
}

}  // namespace engine
