// Number texts shown by labels and written to traces, in one place so every
// display formats the same way.
//
// general(): a float in its general decimal form with up to seven significant
// digits, no group separator and no trailing zeros ("1250", "12.5", "99.8");
// exponent form when the rounded decimal exponent is 7 or more, or -5 or less
// ("1E+07", "1.234568E+07", "1E-05"). The digits are rounded from the float's
// exact value to nearest, an exact half to the even digit. The decimal
// separator is always '.'.
// integer(): plain decimal with a leading '-' when negative.
// rounded(): the nearest integer, halves to even (48.5 -> "48", 49.5 -> "50").
#pragma once

#include <cstdint>
#include <string>

namespace engine::numtext {

// Shortest general text of v with at most seven significant digits. Negative zero shows as "0";
// NaN as "NaN" and the infinities as "Infinity" / "-Infinity".
std::string general(float v);

// Decimal text of v.
std::string integer(int32_t v);

// The nearest integer, halves to the even neighbour, in plain decimal at any size
// ("-109999996928" for -1.1e11); NaN and the infinities as general() shows them.
std::string rounded(float v);

}  // namespace engine::numtext
