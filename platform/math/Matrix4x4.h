// 4x4 float matrix, column-major (m[col * 4 + row]), acting on column vectors.
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Matrix4x4 operator*(const Matrix4x4& b) const;
    // Point transform with the projective divide.
    Vector3 multiplyPoint(const Vector3& p) const;
    // Point transform for affine matrices (no divide).
    Vector3 multiplyPoint3x4(const Vector3& p) const;
    Vector3 multiplyVector(const Vector3& v) const;
    Matrix4x4 transposed() const;
    // General inverse; identity when singular.
    Matrix4x4 inverse() const;

    static Matrix4x4 translate(const Vector3& t);
    static Matrix4x4 rotate(const Quaternion& q);
    static Matrix4x4 scale(const Vector3& s);
    static Matrix4x4 trs(const Vector3& t, const Quaternion& r, const Vector3& s);
    // Left-handed view-space perspective (camera looks along +Z) mapping depth to [-1, 1].
    static Matrix4x4 perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
};

}  // namespace engine
