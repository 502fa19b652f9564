#include "platform/math/Bounds.h"
#include "platform/math/Mathf.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "tests/support/VectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::Bounds;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
namespace mathf = engine::mathf;

// Tolerance of the vector checks below.
constexpr float kEps = 1e-5f;

namespace {

TEST(Mathf, RoundToIntSendsHalvesToEven) {
    struct Case {
        float in;
        int out;
    } cases[] = {{0.5f, 0},   {1.5f, 2},    {2.5f, 2},    {3.5f, 4},   {-0.5f, 0}, {-1.5f, -2},
                 {-2.5f, -2}, {2.4999f, 2}, {2.5001f, 3}, {-2.6f, -3}, {7.0f, 7},  {1e6f + 0.5f, 1000000}};
    for (const auto& c : cases) EXPECT_EQ(mathf::roundToInt(c.in), c.out) << c.in;
}

TEST(Mathf, LerpClampsItsParameter) {
    EXPECT_FLOAT_EQ(mathf::lerp(10, 20, 0.25f), 12.5f);
    EXPECT_FLOAT_EQ(mathf::lerp(10, 20, -1), 10);
    EXPECT_FLOAT_EQ(mathf::lerp(10, 20, 2), 20);
    EXPECT_FLOAT_EQ(mathf::lerpUnclamped(10, 20, 2), 30);
    EXPECT_FLOAT_EQ(mathf::inverseLerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(mathf::inverseLerp(5, 5, 7), 0.0f);
    EXPECT_VEC3_NEAR(Vector3::lerp({0, 0, 0}, {2, 4, 6}, 1.5f), Vector3(2, 4, 6), kEps);
    EXPECT_FLOAT_EQ(mathf::deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(mathf::deltaAngle(10, 350), -20);
}

TEST(QuaternionMath, HeadingRuleAndAxisConventions) {
    // Heading h about +Y sends forward to (sin h, 0, cos h): 90 points along +X.
    EXPECT_VEC3_NEAR(Quaternion::euler(0, 90, 0) * Vector3::forward(), Vector3(1, 0, 0), kEps);
    EXPECT_VEC3_NEAR(Quaternion::euler(0, -90, 0) * Vector3::forward(), Vector3(-1, 0, 0), kEps);
    EXPECT_VEC3_NEAR(Quaternion::euler(0, 30, 0) * Vector3::forward(), Vector3::fromHeading(30), kEps);
    EXPECT_VEC3_NEAR(Vector3::fromHeading(30), Vector3(0.5f, 0, std::sqrt(3.0f) / 2), kEps);
    // Pitch 90 about +X turns forward down, yaw-pitch combine Y after X.
    EXPECT_VEC3_NEAR(Quaternion::euler(90, 0, 0) * Vector3::forward(), Vector3(0, -1, 0), kEps);
    EXPECT_VEC3_NEAR(Quaternion::euler(0, 0, 90) * Vector3::right(), Vector3(0, 1, 0), kEps);
    EXPECT_VEC3_NEAR(Quaternion::euler(90, 90, 0) * Vector3::forward(), Vector3(0, -1, 0), kEps);
    EXPECT_VEC3_NEAR(Quaternion::euler(45, 90, 0) * Vector3::forward(),
                     Vector3(std::sqrt(0.5f), -std::sqrt(0.5f), 0), kEps);
}

TEST(QuaternionMath, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0},    {10, 20, 30},   {0, 270, 0},
                             {350, 45, 5}, {80, 200, 100}, {30, 0, 330}};
    for (const auto& e : cases) {
        Quaternion q = Quaternion::euler(e);
        Vector3 back = q.eulerAngles();
        // Compare rotations, since several angle triples name one rotation.
        EXPECT_LT(Quaternion::angle(q, Quaternion::euler(back)), 1e-2f) << e.x << " " << e.y << " " << e.z;
        EXPECT_VEC3_NEAR(back, e, 2e-3f);
    }
}

TEST(QuaternionMath, LookRotationUsesWorldUp) {
    Quaternion q = Quaternion::lookRotation({1, 0, 0});
    EXPECT_VEC3_NEAR(q * Vector3::forward(), Vector3(1, 0, 0), kEps);
    EXPECT_VEC3_NEAR(q * Vector3::up(), Vector3(0, 1, 0), kEps);
    EXPECT_VEC3_NEAR(q * Vector3::right(), Vector3(0, 0, -1), kEps);
    EXPECT_NEAR(q.eulerAngles().y, 90, 1e-3f);
    Quaternion slope = Quaternion::lookRotation({0, 1, 1});
    EXPECT_VEC3_NEAR(slope * Vector3::forward(), Vector3(0, 1, 1).normalized(), kEps);
    EXPECT_NEAR(slope.eulerAngles().x, 315, 1e-3f);  // pitched up 45
    // Degenerate inputs stay finite: zero forward gives identity, forward == up keeps a right axis.
    EXPECT_EQ(Quaternion::lookRotation({0, 0, 0}), Quaternion::identity());
    Quaternion upq = Quaternion::lookRotation({0, 1, 0});
    EXPECT_VEC3_NEAR(upq * Vector3::forward(), Vector3(0, 1, 0), kEps);
}

TEST(QuaternionMath, LerpIsNormalisedAndTakesTheShortArc) {
    Quaternion a = Quaternion::euler(0, 0, 0), b = Quaternion::euler(0, 90, 0);
    Quaternion mid = Quaternion::lerp(a, b, 0.5f);
    EXPECT_NEAR(Quaternion::dot(mid, mid), 1.0f, 1e-6f);
    EXPECT_VEC3_NEAR(mid * Vector3::forward(), Vector3(1, 0, 1).normalized(), kEps);
    // -b is the same rotation; the result must not swing the long way round.
    Quaternion negB = b.scaledBy(-1);
    EXPECT_VEC3_NEAR(Quaternion::lerp(a, negB, 0.5f) * Vector3::forward(), Vector3(1, 0, 1).normalized(),
                     kEps);
    EXPECT_VEC3_NEAR(Quaternion::lerp(a, b, 3.0f) * Vector3::forward(), Vector3(1, 0, 0), 1e-5f);  // clamped
    EXPECT_VEC3_NEAR(Quaternion::slerp(a, b, 1.0f / 3) * Vector3::forward(), Vector3::fromHeading(30), kEps);
}

TEST(MatrixMath, TrsInverseAndPointsVersusVectors) {
    Matrix4x4 m = Matrix4x4::trs({1, 2, 3}, Quaternion::euler(0, 90, 0), {2, 2, 2});
    EXPECT_VEC3_NEAR(m.multiplyPoint3x4({0, 0, 1}), Vector3(3, 2, 3), kEps);
    EXPECT_VEC3_NEAR(m.multiplyVector({0, 0, 1}), Vector3(2, 0, 0), kEps);
    EXPECT_VEC3_NEAR(m.inverse().multiplyPoint3x4({3, 2, 3}), Vector3(0, 0, 1), kEps);
    Matrix4x4 id = m * m.inverse();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(id.m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5f);
    // A point on the near plane straight ahead projects to the centre at depth -1.
    Matrix4x4 p = Matrix4x4::perspective(60, 1, 1, 100);
    EXPECT_VEC3_NEAR(p.multiplyPoint({0, 0, 1}), Vector3(0, 0, -1), kEps);
    EXPECT_VEC3_NEAR(p.multiplyPoint({0, 0, 100}), Vector3(0, 0, 1), 1e-4f);
}

TEST(BoundsMath, EncapsulateContainsAndClosestPoint) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(b.contains({1, 1, 1}));
    EXPECT_FALSE(b.contains({1.01f, 0, 0}));
    b.encapsulate({3, 0, 0});
    EXPECT_VEC3_NEAR(b.min(), Vector3(-1, -1, -1), kEps);
    EXPECT_VEC3_NEAR(b.max(), Vector3(3, 1, 1), kEps);
    EXPECT_VEC3_NEAR(b.center, Vector3(1, 0, 0), kEps);
    EXPECT_VEC3_NEAR(b.closestPoint({5, 5, 0}), Vector3(3, 1, 0), kEps);
    EXPECT_VEC3_NEAR(b.closestPoint({0.5f, 0, 0}), Vector3(0.5f, 0, 0), kEps);
    EXPECT_TRUE(b.intersects(Bounds({4, 0, 0}, {2.1f, 1, 1})));
    EXPECT_FALSE(b.intersects(Bounds({5, 0, 0}, {1, 1, 1})));
}

TEST(VectorMath, NormalizeProjectAndAngles) {
    EXPECT_VEC3_NEAR(Vector3(0, 0, 1e-7f).normalized(), Vector3(0, 0, 0), kEps);
    EXPECT_VEC3_NEAR(Vector3::projectOnPlane({1, 1, 0}, {0, 1, 0}), Vector3(1, 0, 0), kEps);
    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {0, 0, 1}), 90, 1e-4f);
    EXPECT_NEAR(Vector3::signedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90, 1e-4f);
    EXPECT_VEC3_NEAR(Vector3::cross(Vector3::up(), Vector3::forward()), Vector3::right(), kEps);
    EXPECT_VEC3_NEAR(Vector3::clampMagnitude({3, 4, 0}, 1), Vector3(0.6f, 0.8f, 0), kEps);
    EXPECT_VEC3_NEAR(Vector3::moveTowards({0, 0, 0}, {10, 0, 0}, 3), Vector3(3, 0, 0), kEps);
}

// The vector check the tests above rely on: within the tolerance on every axis, and a
// component that is not a number is never near.
TEST(VectorNear, EachComponentMustBeWithinTheTolerance) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vector3 a, b;
        bool near;
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, true},       {{1, 2, 3}, {1.00005f, 1.99995f, 3}, true},
        {{1, 2, 3}, {1.001f, 2, 3}, false}, {{1, 2, 3}, {1, 2.001f, 3}, false},
        {{1, 2, 3}, {1, 2, 2.999f}, false}, {{nan, 2, 3}, {nan, 2, 3}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<bool>(testing_support::vec3Near("a", "b", "eps", c.a, c.b, 1e-4f)), c.near)
            << c.a.x << " " << c.a.y << " " << c.a.z << " vs " << c.b.x << " " << c.b.y << " " << c.b.z;
}

}  // namespace
