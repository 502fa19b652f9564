#include "platform/core/Random.h"

namespace engine {

Random::Random() : gen_(std::random_device{}()) {}

void Random::seed(uint32_t s) {
    gen_.seed(s);
}

float Random::value() {
    // 24 random bits give every float step in [0, 1] with 1 included.
    return static_cast<float>(gen_() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float lo, float hi) {
    return lo + (hi - lo) * value();
}

int Random::rangeInclusive(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // Rejection sampling keeps the draw uniform and independent of the library's distributions.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do {
        r = gen_();
    } while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

Vector3 Random::insideUnitSphere() {
    // Rejection from the enclosing cube keeps the density uniform.
    for (;;) {
        Vector3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

}  // namespace engine
