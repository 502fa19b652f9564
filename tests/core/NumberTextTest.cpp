#include "platform/core/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

struct GeneralCase {
    float value;
    const char* text;
};

// Expected texts follow the general form: at most seven significant digits rounded from the
// float's exact value (an exact half to the even digit), trailing zeros dropped, exponent form when the
// rounded decimal exponent is >= 7 or <= -5, exponent with sign and at least two digits.
const GeneralCase kGeneral[] = {
    {187.5f, "187.5"},
    {1250.0f, "1250"},
    {12.5f, "12.5"},
    {99.8f, "99.8"},  // exactly 99.8000030517578125
    {10000000.0f, "1E+07"},
    {0.00001f, "1E-05"},  // exactly 9.99999974...e-06: rounding carries into the exponent
    {-0.25f, "-0.25"},
    {0.0f, "0"},
    {-0.0f, "0"},
    {1.0f, "1"},
    {-7.0f, "-7"},
    {0.1f, "0.1"},
    {0.0001f, "0.0001"},  // exactly 9.99999974...e-05: fixed form after rounding
    {0.00012345f, "0.00012345"},
    {1.0f / 3.0f, "0.3333333"},
    {2.0f / 3.0f, "0.6666667"},
    {123456.7f, "123456.7"},
    {1234567.0f, "1234567"},
    {9999999.0f, "9999999"},
    {-9999999.0f, "-9999999"},
    {12345678.0f, "1.234568E+07"},
    {16777216.0f, "1.677722E+07"},
    {-10000000.0f, "-1E+07"},
    {1.5e-7f, "1.5E-07"},
    {-2.5e-6f, "-2.5E-06"},
    {FLT_MAX, "3.402823E+38"},
    {1234567.5f, "1234568"},  // exact tie at the eighth digit: to the even seventh digit
    {1234566.5f, "1234566"},
    {-1234566.5f, "-1234566"},
    {1234566.75f, "1234567"},  // just above the half
    {8388607.5f, "8388608"},
    {-0.0001f, "-0.0001"},  // a small overshoot below zero keeps its sign
    {1e20f, "1E+20"},
};

TEST(NumberText, GeneralForm) {
    for (const auto& c : kGeneral) {
        EXPECT_EQ(engine::numtext::general(c.value), c.text) << "value " << static_cast<double>(c.value);
    }
}

TEST(NumberText, GeneralNonFinite) {
    EXPECT_EQ(engine::numtext::general(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(engine::numtext::general(std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(engine::numtext::general(-std::numeric_limits<float>::infinity()), "-Infinity");
}

TEST(NumberText, GeneralSubnormalKeepsSevenDigits) {
    // The smallest subnormal, 1.40129846...e-45, needs the full expansion to round correctly.
    EXPECT_EQ(engine::numtext::general(std::numeric_limits<float>::denorm_min()), "1.401298E-45");
}

TEST(NumberText, IntegerText) {
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {-42, "-42"},
                 {1250, "1250"},
                 {10000000, "10000000"},
                 {std::numeric_limits<int32_t>::max(), "2147483647"},
                 {std::numeric_limits<int32_t>::min(), "-2147483648"}};
    for (const auto& c : cases) EXPECT_EQ(engine::numtext::integer(c.value), c.text);
}

TEST(NumberText, RoundedHalvesToEven) {
    const GeneralCase cases[] = {{48.5f, "48"}, {49.5f, "50"},  {48.4f, "48"},  {48.6f, "49"},
                                 {0.5f, "0"},   {1.5f, "2"},    {-0.4f, "0"},   {-0.5f, "0"},
                                 {-1.5f, "-2"}, {99.8f, "100"}, {100.0f, "100"}};
    for (const auto& c : cases) {
        EXPECT_EQ(engine::numtext::rounded(c.value), c.text) << "value " << static_cast<double>(c.value);
    }
}

// A tank or purse past int's range shows its own digits, never a wrapped or clamped int.
TEST(NumberText, RoundedShowsValuesPastIntRangeWhole) {
    const GeneralCase cases[] = {
        {2147483520.0f, "2147483520"},
        {2147483648.0f, "2147483648"},
        {-2147483648.0f, "-2147483648"},
        {-1.1e11f, "-109999996928"},
        {1.1e12f, "1100000002048"},
        {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"}};
    for (const auto& c : cases) {
        EXPECT_EQ(engine::numtext::rounded(c.value), c.text) << "value " << static_cast<double>(c.value);
    }
}

}  // namespace
