#include "platform/math/Quaternion.h"

#include <cmath>

namespace engine {

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(dot(*this, *this));
    if (m < 1e-12f) return identity();
    return scaledBy(1.0f / m);
}

Quaternion Quaternion::angleAxis(float degrees, const Vector3& axis) {
    Vector3 n = axis.normalized();
    // The exact comparison works because Vector3::normalized returns exactly zero for an axis too
    // short to have a direction.
    if (n == Vector3::zero()) return identity();
    float half = degrees * mathf::kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::euler(float xDeg, float yDeg, float zDeg) {
    return angleAxis(yDeg, Vector3::up()) * angleAxis(xDeg, Vector3::right()) *
           angleAxis(zDeg, Vector3::forward());
}

namespace {
float wrap360(float deg) {
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 on the next line.
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360 in float, which would
    // break the half-open range.
    if (r >= 360.0f) r -= 360.0f;
    // Values within rounding noise of a full turn read as zero.
    if (r > 359.9999f) r = 0.0f;
    return r + 0.0f;  // no negative zero
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    // Rotation matrix entries of R = Ry * Rx * Rz that the extraction needs.
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    // m12 is minus the sine of the X angle. Rounding can push it just past 1, where asin would
    // return NaN.
    float sx = mathf::clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        ex = std::asin(sx);
        // Both arguments carry the same factor cos(ex), which is positive here and cancels out;
        // the roll below works the same way.
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: fold the roll into the heading.
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        ex = sx > 0 ? mathf::kPi * 0.5f : -mathf::kPi * 0.5f;
        // Near a pitch of 90 only the difference between heading and roll can be recovered, and
        // near -90 only their sum. For example, euler(90, 50, 20) reads back as (90, 30, 0).
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {wrap360(ex * mathf::kRad2Deg), wrap360(ey * mathf::kRad2Deg), wrap360(ez * mathf::kRad2Deg)};
}

Quaternion Quaternion::lookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    Vector3 r = Vector3::cross(up, f);
    if (r.sqrMagnitude() < 1e-10f) {
        // Forward parallel to up: any right axis perpendicular to forward will do.
        r = Vector3::cross(std::fabs(f.x) < 0.9f ? Vector3::right() : Vector3::forward(), f);
        // Crossing again leaves the part of the helper axis perpendicular to f. Looking straight
        // up gives r = +X and u = -Z.
        r = Vector3::cross(f, r);
    }
    r = r.normalized();
    Vector3 u = Vector3::cross(f, r);
    // Matrix with columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // The branches pick a component that is large enough to divide by, since s is four times that
    // component. Heading 90 has trace 1, so s = 2.83 and y = w = 0.707.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::fromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::dot(a, b);
    if (d > 0.999999f) return identity();
    // For opposite vectors both the cross product and 1 + d vanish, so a perpendicular axis is
    // chosen; the second cross covers a lying along X.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(Vector3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::cross(a, b);
    // The cross has length sin(angle) and w is 1 + cos(angle), whose ratio is the tangent of the
    // half angle, so normalising suffices.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::lerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion bb = dot(a, b) < 0.0f ? b.scaledBy(-1.0f) : b;
    Quaternion r{a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t,
                 a.w + (bb.w - a.w) * t};
    return r.normalized();
}

Quaternion Quaternion::lerp(const Quaternion& a, const Quaternion& b, float t) {
    return lerpUnclamped(a, b, mathf::clamp01(t));
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = mathf::clamp01(t);
    float d = dot(a, b);
    Quaternion bb = b;
    if (d < 0.0f) {
        bb = b.scaledBy(-1.0f);
        d = -d;
    }
    // Nearly equal inputs make sin(theta) too small to divide by. This also catches a dot rounded
    // above 1, which would make acos return NaN.
    if (d > 0.9995f) return lerpUnclamped(a, bb, t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + bb.x * wb, a.y * wa + bb.y * wb, a.z * wa + bb.z * wb, a.w * wa + bb.w * wb}
        .normalized();
}

float Quaternion::angle(const Quaternion& a, const Quaternion& b) {
    // The dot product is the cosine of half the rotation angle, hence the doubling below. The
    // absolute value makes q and -q equal, keeping results within 0 to 180.
    float d = std::fmin(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * mathf::kRad2Deg;
}

Quaternion Quaternion::rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float a = angle(from, to);
    // Avoids dividing by zero and lands exactly on the target once angle reports no difference.
    if (a == 0.0f) return to;
    // With 90 degrees left and a limit of 30, t is 1/3. The cap prevents overshoot, and a negative
    // limit is clamped by slerp, giving from.
    return slerp(from, to, std::fmin(1.0f, maxDegrees / a));
}

}  // namespace engine
