// Private to platform/scene: the shortest decimal text that reads back as the same float or
// double, as std::to_chars gives it. The browser's libc++ 13 has no floating-point to_chars;
// there the fewest significant digits that round-trip are found with printf.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace engine::shortest {

// Writes v into [first, last) without a terminator; returns the end of the text.
template <class T>
char* write(char* first, char* last, T v) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
    const int most = sizeof(T) == sizeof(float) ? 9 : 17;
    int n = 0;
    for (int digits = 1; digits <= most; ++digits) {
        n = std::snprintf(first, static_cast<size_t>(last - first), "%.*g", digits, static_cast<double>(v));
        const T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(first, nullptr))
                                                  : static_cast<T>(std::strtod(first, nullptr));
        if (back == v) break;
    }
    return first + n;
#else
    return std::to_chars(first, last, v).ptr;
#endif
}

}  // namespace engine::shortest
