// Vector near-equality for tests: EXPECT_VEC3_NEAR(a, b, eps) checks each component as
// EXPECT_NEAR would and reports both vectors at the caller's line when one is off.
// (A vector literal in the macro is written Vector3(0, 1, 0): braces do not group macro arguments.)
#pragma once

#include "platform/math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace testing_support {

inline ::testing::AssertionResult vec3Near(const char* aText, const char* bText, const char* epsText,
                                           const engine::Vector3& a, const engine::Vector3& b, float eps) {
    if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << aText << " is (" << a.x << ", " << a.y << ", " << a.z << "), " << bText << " is (" << b.x
           << ", " << b.y << ", " << b.z << "): a component differs by more than " << epsText << " (" << eps
           << ")";
}

}  // namespace testing_support

#define EXPECT_VEC3_NEAR(a, b, eps) EXPECT_PRED_FORMAT3(::testing_support::vec3Near, a, b, eps)
