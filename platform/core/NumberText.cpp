#include "platform/core/NumberText.h"

#include "platform/math/Mathf.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::numtext {
namespace {

constexpr int kDigits = 7;

}  // namespace

std::string general(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0.0f) return "0";

    // A float widened to double is exact, and 120 digits after the point in %e form hold
    // every float's full decimal expansion, so the digit string below is the exact value
    // and the rounding of the seventh digit is decided on it, not on a pre-rounded text.
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.120e", static_cast<double>(v));
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative) ++p;

    char digits[kDigits + 1];
    int n = 0;
    int nextDigit = 0;
    bool restNonZero = false;  // any nonzero digit after the one following the seventh
    for (; *p != 'e'; ++p) {
        if (*p == '.') continue;
        if (n < kDigits) {
            digits[n++] = *p;
        } else {
            nextDigit = *p - '0';
            break;
        }
    }
    if (*p != 'e') ++p;
    for (; *p != 'e'; ++p) restNonZero = restNonZero || (*p != '0');
    int exponent = std::atoi(p + 1);

    // Nearest, and an exact half goes to the even seventh digit (the rounding printf and
    // correctly rounded formatters use), so the text does not depend on the C library.
    const bool odd = ((digits[kDigits - 1] - '0') & 1) != 0;
    if (nextDigit > 5 || (nextDigit == 5 && (restNonZero || odd))) {
        int i = kDigits - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            // 9999999|5 -> 1000000 with the exponent one higher.
            digits[0] = '1';
            for (int k = 1; k < kDigits; ++k) digits[k] = '0';
            ++exponent;
        }
    }
    while (n > 1 && digits[n - 1] == '0') --n;

    std::string out;
    if (negative) out.push_back('-');
    if (exponent >= kDigits || exponent < -4) {
        out.push_back(digits[0]);
        if (n > 1) {
            out.push_back('.');
            out.append(digits + 1, digits + n);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        const int mag = std::abs(exponent);
        if (mag < 10) out.push_back('0');
        out.append(std::to_string(mag));
    } else if (exponent < 0) {
        out.append("0.");
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out.append(digits, digits + n);
    } else {
        const int intDigits = exponent + 1;
        for (int i = 0; i < intDigits; ++i) out.push_back(i < n ? digits[i] : '0');
        if (n > intDigits) {
            out.push_back('.');
            out.append(digits + intDigits, digits + n);
        }
    }
    return out;
}

std::string integer(int32_t v) {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string rounded(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    const float r = mathf::roundHalfEven(v);
    // Past int's range every float is a whole number already: its exact digits, not a clamped int.
    if (std::fabs(r) >= 2147483648.0f) {
        // %.0f, not to_chars with a precision: the browser build's libc++ 13 lacks that overload.
        char buf[64];
        const int n = std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(r));
        return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
    }
    return integer(mathf::clampCast<int32_t>(r));
}

}  // namespace engine::numtext
