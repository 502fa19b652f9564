// Unit quaternion rotations. Euler angles are degrees applied Z, then X, then Y
// (q = Y * X * Z), so heading h about +Y turns forward (0, 0, 1) to (sin h, 0, cos h).
#pragma once

#include "platform/math/Vector3.h"

namespace engine {

struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    constexpr bool operator==(const Quaternion&) const = default;

    Quaternion operator*(const Quaternion& b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    // Rotates a vector.
    Vector3 operator*(const Vector3& v) const {
        Vector3 u{x, y, z};
        Vector3 t = Vector3::cross(u, v) * 2.0f;
        return v + t * w + Vector3::cross(u, t);
    }

    static float dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    Quaternion normalized() const;
    Quaternion inverse() const { return Quaternion{-x, -y, -z, w}.scaledBy(1.0f / dot(*this, *this)); }
    Quaternion scaledBy(float s) const { return {x * s, y * s, z * s, w * s}; }

    // Rotation of 'degrees' about 'axis' (left-handed: positive turns +Z towards +X about +Y).
    static Quaternion angleAxis(float degrees, const Vector3& axis);
    // Euler angles in degrees, applied Z, X, Y.
    static Quaternion euler(float xDeg, float yDeg, float zDeg);
    static Quaternion euler(const Vector3& deg) { return euler(deg.x, deg.y, deg.z); }
    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    // Rotation whose forward is 'forward' and whose up is as close to 'up' as possible.
    // A zero forward gives identity; a forward parallel to up picks a stable right axis.
    static Quaternion lookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    static Quaternion fromToRotation(const Vector3& from, const Vector3& to);
    // Normalised linear interpolation along the shorter arc; t clamped to [0, 1].
    static Quaternion lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion lerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Spherical interpolation along the shorter arc; t clamped to [0, 1].
    static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
    // Angle in degrees between two rotations.
    static float angle(const Quaternion& a, const Quaternion& b);
    static Quaternion rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
};

}  // namespace engine
