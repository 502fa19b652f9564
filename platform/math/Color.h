// Linear RGBA colour, components in [0, 1].
#pragma once

#include "platform/math/Mathf.h"

#include <cstdint>

namespace engine {

// A plain colour value that starts as opaque white, with named constants, unpacking from packed
// hex and blending. Alpha is treated like the other components when blending, scaling and
// comparing.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    // 0xRRGGBB or 0xRRGGBBAA when withAlpha.
    static constexpr Color fromHex(uint32_t hex, bool withAlpha = false) {
        // The flag decides which bits are red: 0xFF8000 gives (1, 0.502, 0, 1), while 0xFF800040
        // with alpha gives the same colour at alpha 0.251.
        if (withAlpha)
            return {((hex >> 24) & 255) / 255.0f, ((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f,
                    (hex & 255) / 255.0f};
        return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, 1.0f};
    }
    static Color lerp(const Color& x, const Color& y, float t) {
        // Clamped, so t = 1.5 returns y rather than overshooting.
        t = mathf::clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // Scales alpha too and does not clamp, so white times 2 has components of 2.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Exact float comparison, so nearly equal colours differ.
    constexpr bool operator==(const Color&) const = default;
};

}  // namespace engine
