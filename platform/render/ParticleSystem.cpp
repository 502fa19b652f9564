#include "platform/render/ParticleSystem.h"

#include "platform/core/World.h"
#include "platform/math/IntCast.h"
#include "platform/math/Mathf.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

float ParticleSystem::random01() {
    // xorshift32: small, fast and independent of the world's generator.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::emit(int n) {
    if (n <= 0 || !gameObject()) return;
    const Transform& t = transform();
    const Vector3 origin = t.position();
    const Quaternion rot = t.rotation();
    const float cosMax = std::cos(std::clamp(spread, 0.0f, 180.0f) * mathf::kDeg2Rad);
    const int cap = std::clamp(maxParticles, 0, kMaxParticles);
    // Room for a full system at the first emission: a steady stream never reallocates.
    if (particles_.capacity() < static_cast<size_t>(cap)) particles_.reserve(static_cast<size_t>(cap));
    for (int i = 0; i < n && static_cast<int>(particles_.size()) < cap; ++i) {
        // Uniform direction inside the cone around local up.
        float z = 1.0f - random01() * (1.0f - cosMax);
        float a = random01() * 2.0f * mathf::kPi;
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        Vector3 dir = rot * Vector3{r * std::cos(a), z, r * std::sin(a)};
        float s = speed * (1.0f - mathf::clamp01(speedVariation) * random01());
        particles_.push_back({origin, dir * s, 0.0f, std::max(0.01f, lifetime * (0.8f + 0.4f * random01()))});
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.0f) return;
    if (rate > 0.0f && isActiveAndEnabled()) {
        rateAccumulator_ += rate * dt;
        // More than a full system is never owed (a rate set past kMaxRate by code).
        const float due = std::min(rateAccumulator_, static_cast<float>(kMaxParticles));
        const int n = mathf::clampCast<int>(due);
        rateAccumulator_ = due - static_cast<float>(n);
        emit(n);
    }
    const Vector3 g{0.0f, -9.81f * gravity, 0.0f};
    for (auto& p : particles_) {
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
}

void ParticleSystem::onStart() {
    if (burstOnStart > 0) emit(burstOnStart);
}

void ParticleSystem::onActivate() {
    // A distinct sequence per system, the same on every run.
    rng_ = 0x9e3779b9u ^ static_cast<uint32_t>(std::hash<std::string>{}(gameObject()->path()));
    // Xorshift maps 0 to 0, so a zero seed would repeat forever.
    if (rng_ == 0) rng_ = 1;
    world().system<RenderSystem>().add(this);
}

void ParticleSystem::onDeactivate() {
    particles_.clear();
    if (auto* rs = world().findSystem<RenderSystem>()) rs->remove(this);
}

}  // namespace engine
