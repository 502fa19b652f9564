#include "game/world/GrindFeel.h"

#include "game/world/WheelDestroy.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vector3;

float GrindFeel::sparkRate(bool grinding, float force) const {
    if (!grinding) return 0.0f;
    return std::clamp(sparksWhileGrinding + sparksPerForce * std::max(0.0f, force), 0.0f, maxSparks);
}

float GrindFeel::shakeFor(int wheels, float summedForce) const {
    if (wheels <= 0) return 0.0f;
    return std::clamp(shakeWhileGrinding + shakePerForce * std::max(0.0f, summedForce), 0.0f, maxShake);
}

Vector3 GrindFeel::throwDirection(const Vector3& centre, const Vector3& contact, const Vector3& axle,
                                  const Vector3& velocity) const {
    const Vector3 a = axle.normalized();
    const Vector3 out = contact - centre;  // from the hub to the rim where it touches
    // Forward is axle x up (right x up = forward). Rolling forward, the rim at 'out' moves
    // along axle x out: at the bottom that points back against the motion, at the top ahead.
    const float rolling = Vector3::dot(velocity, Vector3::cross(a, Vector3::up()));
    Vector3 rim = Vector3::cross(a, out);
    if (rolling < 0.0f) rim = rim * -1.0f;
    Vector3 dir;
    if (rim.sqrMagnitude() > 1e-6f)
        dir = rim.normalized();
    else if (velocity.sqrMagnitude() > 1e-6f)
        dir = (velocity * -1.0f).normalized();
    else
        dir = Vector3::up();
    const Vector3 away = out.sqrMagnitude() > 1e-6f ? (out * -1.0f).normalized() : Vector3{};
    const Vector3 d = dir + away * throwAway + Vector3::up() * throwUp;
    return d.sqrMagnitude() > 1e-6f ? d.normalized() : Vector3::up();
}

void GrindFeel::onActivate() {
    collectWheels();
    shake_ = 0.0f;
    grindingWheels_ = 0;
}

void GrindFeel::onDeactivate() {
    applyShake(0.0f);
    camera_ = nullptr;
}

void GrindFeel::collectWheels() {
    std::vector<Wheel> found;
    for (WheelDestroy* w : gameObject()->getComponentsInChildren<WheelDestroy>(true)) {
        engine::GameObject* child = w->gameObject()->findChild("Sparks");
        engine::ParticleSystem* ps = child ? child->getComponent<engine::ParticleSystem>() : nullptr;
        if (!ps) continue;  // a wheel without sparks shows nothing
        float owed = 0.0f;
        for (const Wheel& old : wheels_)
            if (old.grinder.get() == w) owed = old.owed;
        found.push_back({w, ps, owed});
    }
    wheels_ = std::move(found);
}

float GrindFeel::random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void GrindFeel::applyShake(float amplitude) {
    engine::Camera* now = engine::Camera::current(world());
    engine::Camera* before = camera_.get();
    // Take back what was added, unless someone has since set the offset themselves.
    if (before && before->viewOffset == shakeWritten_) before->viewOffset = before->viewOffset - shakeOffset_;
    shakeOffset_ = Vector3{};
    camera_ = now;
    if (!now) return;
    if (amplitude > 0.0f) {
        const float t = static_cast<float>(world().time().time());
        if (t >= nextChange_ || before != now) {
            nextChange_ = t + 1.0f / std::max(1.0f, shakeFrequency);
            shakeAim_ = {(random01() * 2 - 1) * amplitude, (random01() * 2 - 1) * amplitude, 0.0f};
        }
        shakeOffset_ = shakeAim_;
    }
    now->viewOffset = now->viewOffset + shakeOffset_;
    shakeWritten_ = now->viewOffset;
}

void GrindFeel::onLateFrame() {
    bool stale = false;
    for (const Wheel& w : wheels_) stale = stale || !w.grinder || !w.sparks;
    if (stale) collectWheels();

    const float dt = world().time().deltaTime();
    const Vector3 velocity = [&] {
        // The car's motion: the wheels move with it.
        const Vector3 p = transform().position();
        const Vector3 v = dt > 0.0f && hadPosition_ ? (p - lastPosition_) * (1.0f / dt) : Vector3{};
        lastPosition_ = p;
        hadPosition_ = true;
        return v;
    }();
    float summed = 0.0f;
    grindingWheels_ = 0;
    for (Wheel& w : wheels_) {
        WheelDestroy* g = w.grinder.get();
        engine::ParticleSystem* ps = w.sparks.get();
        const bool on = g->grinding() && g->isActiveAndEnabled();
        if (!on) {
            w.owed = 0.0f;
            continue;
        }
        ++grindingWheels_;
        summed += g->grindStrength();
        const engine::Transform& wt = g->transform();
        const Vector3 dir = throwDirection(wt.position(), g->grindContact(), wt.right(), velocity);
        ps->transform().setPositionAndRotation(g->grindContact(),
                                               engine::Quaternion::fromToRotation(Vector3::up(), dir));
        w.owed += sparkRate(true, g->grindStrength()) * dt;
        const int n = static_cast<int>(std::floor(w.owed));
        w.owed -= static_cast<float>(n);
        ps->emit(n);
    }
    shake_ = shakeFor(grindingWheels_, summed);
    applyShake(shake_);
}

}  // namespace game
