// The engine's random generator. Unseeded (from the system's entropy) unless
// seeded, e.g. by --seed, so a headless run can be repeated exactly.
#pragma once

#include "platform/math/Vector3.h"

#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    Random();
    void seed(uint32_t s);
    // Uniform in [0, 1].
    float value();
    // Uniform float in [lo, hi].
    float range(float lo, float hi);
    // Uniform integer with both ends included.
    int rangeInclusive(int lo, int hi);
    // Uniform point inside the ball of radius 1.
    Vector3 insideUnitSphere();

  private:
    std::mt19937 gen_;
};

}  // namespace engine
