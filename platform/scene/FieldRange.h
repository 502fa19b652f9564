// A range check for a numeric field or method argument, for the checked forms of the
// registry's field, property and method:
//   .field("fovAngle", &Enemy_Basics::fovAngle, engine::inRange(0.0f, 360.0f))
// A value the codec reads but outside [lo, hi] is a load error naming the range and the value
// ("expected a number from 0 to 360, got 1E+09"), so a content file cannot ask for a cost or a
// state the game cannot carry (a billion rays a frame, a mass the solver turns into NaN).
#pragma once

#include "platform/core/NumberText.h"
#include "platform/scene/LoadContext.h"

#include <string>
#include <type_traits>

namespace engine {

namespace field_range_detail {
template <class N>
std::string text(N v) {
    if constexpr (std::is_floating_point_v<N>) {
        return numtext::general(static_cast<float>(v));
    } else {
        return std::to_string(v);
    }
}
}  // namespace field_range_detail

template <class N>
auto inRange(N lo, N hi) {
    static_assert(std::is_arithmetic_v<N>);
    return [lo, hi](const N& v, LoadContext& ctx) {
        if (v >= lo && v <= hi) return;
        ctx.error("expected a number from " + field_range_detail::text(lo) + " to " +
                  field_range_detail::text(hi) + ", got " + field_range_detail::text(v));
    };
}

}  // namespace engine
