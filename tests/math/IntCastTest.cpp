#include "platform/math/IntCast.h"
#include "platform/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace mathf = engine::mathf;

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(IntCast, FloatToIntTruncatesInsideTheRangeAndClampsOutside) {
    struct Case {
        float in;
        int out;
    } cases[] = {
        {0.0f, 0},
        {2.9f, 2},
        {-2.9f, -2},
        {2147483520.0f, 2147483520},  // the largest float below 2^31
        {2147483648.0f, kIntMax},     // 2^31: one past the top
        {-2147483648.0f, kIntMin},    // -2^31 fits exactly
        {-2147483904.0f, kIntMin},    // the next float below
        {1e13f, kIntMax},
        {-1.1e11f, kIntMin},
        {3e38f, kIntMax},
        {kInf, kIntMax},
        {-kInf, kIntMin},
        {kNaN, 0},
        {-kNaN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(mathf::clampCast<int>(c.in), c.out) << c.in;
}

TEST(IntCast, DoublesAndOtherIntegerTypesUseTheirOwnRanges) {
    EXPECT_EQ(mathf::clampCast<int>(2147483647.0), kIntMax);
    EXPECT_EQ(mathf::clampCast<int>(2147483647.9), kIntMax);
    EXPECT_EQ(mathf::clampCast<int>(2147483646.9), 2147483646);
    EXPECT_EQ(mathf::clampCast<int>(-2147483648.9), kIntMin);
    EXPECT_EQ(mathf::clampCast<int>(-2147483647.9), -2147483647);

    EXPECT_EQ(mathf::clampCast<uint8_t>(255.9f), 255);
    EXPECT_EQ(mathf::clampCast<uint8_t>(256.0f), 255);
    EXPECT_EQ(mathf::clampCast<uint8_t>(-0.5f), 0);
    EXPECT_EQ(mathf::clampCast<uint8_t>(-300.0f), 0);
    EXPECT_EQ(mathf::clampCast<int16_t>(40000.0f), 32767);
    EXPECT_EQ(mathf::clampCast<int16_t>(-40000.0f), -32768);
    EXPECT_EQ(mathf::clampCast<size_t>(1e30), std::numeric_limits<size_t>::max());
    EXPECT_EQ(mathf::clampCast<size_t>(-1.0), 0u);
    EXPECT_EQ(mathf::clampCast<int64_t>(9.2e18), 9200000000000000000);
    EXPECT_EQ(mathf::clampCast<int64_t>(1e19f), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(mathf::clampCast<uint32_t>(4294967040.0f), 4294967040u);
    EXPECT_EQ(mathf::clampCast<uint32_t>(4294967296.0f), std::numeric_limits<uint32_t>::max());
}

TEST(IntCast, RoundToIntClampsLikeTheCast) {
    EXPECT_EQ(mathf::roundToInt(2147483520.0f), 2147483520);
    EXPECT_EQ(mathf::roundToInt(1.1e12f), kIntMax);
    EXPECT_EQ(mathf::roundToInt(-1.1e11f), kIntMin);
    EXPECT_EQ(mathf::roundToInt(kNaN), 0);
    EXPECT_EQ(mathf::roundToInt(-kInf), kIntMin);
}

}  // namespace
