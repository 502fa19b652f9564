#include "platform/render/Animator.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"

#include <cmath>

namespace engine {

void Animator::setBool(std::string_view name, bool value) {
    auto it = params_.find(name);
    if (it == params_.end())
        params_.emplace(std::string(name), value);
    else
        it->second = value;
}

bool Animator::getBool(std::string_view name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second;
}

void Animator::captureRest() {
    states_.clear();
    for (const auto& m : motions) {
        State s;
        s.target = m.target;
        if (!s.target)
            log::configFault(gameObject()->path(), "Animator",
                             "motion of \"" + m.parameter + "\" has no target");
        else {
            s.restPosition = s.target->transform().localPosition();
            s.restRotation = s.target->transform().localRotation();
        }
        // Pushed even without a target, so that indexes still match motions; later passes skip the
        // null target.
        states_.push_back(s);
    }
}

void Animator::onCreate() {
    captureRest();
}

void Animator::onDeactivate() {
    // Leave every target at its rest pose.
    for (auto& s : states_) {
        if (s.target) {
            s.target->transform().setLocalPosition(s.restPosition);
            s.target->transform().setLocalRotation(s.restRotation);
        }
        s.weight = 0.0f;
        s.time = 0.0f;
    }
}

void Animator::onFrame() {
    if (states_.size() != motions.size()) captureRest();
    const float dt = world().time().deltaTime();
    const float step = blendTime > 0.0f ? dt / blendTime : 1.0f;
    for (size_t i = 0; i < motions.size(); ++i) {
        State& s = states_[i];
        s.weightBefore = s.weight;
        s.weight = mathf::clamp01(s.weight + (getBool(motions[i].parameter) ? step : -step));
    }
    // Targets of motions that play (or just stopped) start from their rest pose; several
    // motions may share a target. Targets at rest are left alone for other code to move.
    for (size_t i = 0; i < states_.size(); ++i) {
        State& s = states_[i];
        if (!s.target || (s.weightBefore <= 0.0f && s.weight <= 0.0f)) continue;
        s.target->transform().setLocalPosition(s.restPosition);
        s.target->transform().setLocalRotation(s.restRotation);
    }
    for (size_t i = 0; i < motions.size(); ++i) {
        const AnimatorMotion& m = motions[i];
        State& s = states_[i];
        if (!s.target) continue;
        if (s.weight <= 0.0f) {
            s.time = 0.0f;
            continue;
        }
        s.time += dt;
        Transform& t = s.target->transform();
        const float cycle = 2.0f * mathf::kPi * (m.frequency * s.time + m.phase);
        const Vector3 axis = m.axis.normalized();
        switch (m.kind) {
            case AnimatorMotionKind::Bob:
                t.setLocalPosition(t.localPosition() +
                                   axis * (std::fabs(std::sin(cycle)) * m.amplitude * s.weight));
                break;
            case AnimatorMotionKind::Swing:
                t.setLocalRotation(t.localRotation() *
                                   Quaternion::angleAxis(std::sin(cycle) * m.amplitude * s.weight, axis));
                break;
            case AnimatorMotionKind::Spin:
                t.setLocalRotation(t.localRotation() *
                                   Quaternion::angleAxis(m.amplitude * s.time * s.weight, axis));
                break;
        }
    }
}

}  // namespace engine
