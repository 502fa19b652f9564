// Particle bursts drawn as camera-facing quads: emit(n) spawns n particles at
// the object's position, flying inside a cone around the object's up axis.
// Particles live in world space, fade from colour to endColor, and fall with
// gravity. Simulation runs each frame after on late frame, with or without a display.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace engine {

class ParticleSystem : public Component {
  public:
    // Particles alive, rate and burst are bounded so that an effect costs at most kMaxParticles
    // particles (scene data past the bounds is a load error, emit() never goes past them).
    static constexpr int kMaxParticles = 10000;
    static constexpr float kMaxRate = 10000.0f;  // particles per second

    int maxParticles = 256;
    float lifetime = 1.0f;       // seconds
    float speed = 4.0f;          // metres per second at emission
    float speedVariation = 0.5;  // share of speed drawn at random (0..1)
    float spread = 35.0f;        // cone half-angle around the object's up, degrees (180: all around)
    float gravity = 1.0f;        // multiple of 9.81 m/s² downwards
    float size = 0.25f;          // quad side, metres
    float endSize = 0.1f;
    Color color = Color::white();
    Color endColor{1, 1, 1, 0};
    float rate = 0.0f;     // particles per second emitted continuously while enabled
    int burstOnStart = 0;  // particles emitted on start

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0.0f;
        float life = 1.0f;
    };

    // Spawns n particles now (capped at maxParticles alive).
    void emit(int n);
    void clear() { particles_.clear(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances every particle by dt seconds (the render system calls this each frame).
    void simulate(float dt);

    void onStart() override;
    void onActivate() override;
    void onDeactivate() override;

  private:
    float random01();
    std::vector<Particle> particles_;
    float rateAccumulator_ = 0.0f;
    uint32_t rng_ = 0x9e3779b9u;  // own generator: effects never shift the game's random sequence
};

}  // namespace engine
