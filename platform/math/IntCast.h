// Float to integer conversion with a range check. A plain cast of a float that does not
// fit the integer type (1e13 to int, NaN to anything) is undefined behaviour; every place
// where a float becomes an integer goes through clampCast instead.
#pragma once

#include <concepts>
#include <limits>

namespace engine::mathf {

// v truncated toward zero, clamped to I's range: values at or beyond the range give its
// nearest end (1e13 -> INT_MAX, -inf -> INT_MIN, -2.5 -> 0 for an unsigned type), NaN gives 0.
template <std::integral I = int, std::floating_point F>
constexpr I clampCast(F v) noexcept {
    if (v != v) return 0;
    // 2^digits is the first value past the top of I's range, exact in every float type.
    F past = 1;
    for (int i = 0; i < std::numeric_limits<I>::digits; ++i) past *= 2;
    if (v >= past) return std::numeric_limits<I>::max();
    if (v <= (std::numeric_limits<I>::is_signed ? -past : F(0))) return std::numeric_limits<I>::min();
    return static_cast<I>(v);
}

}  // namespace engine::mathf
