// A move of the view from one pose to another that keeps a point in sight: instead of
// sliding the position and turning the rotation apart (which swings the point off screen
// on a wide turn), the camera turns from one rotation to the other while the point's place
// in view (across, up and depth) slides from where the first pose sees it to where the
// second does, so the point travels smoothly across the screen between its two places.
#pragma once

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <cmath>

namespace engine::camera_blend {

// Eased share of a blend at t of it (0..1): gentle at both ends.
inline float ease(float t) {
    return 0.5f - 0.5f * std::cos(mathf::clamp01(t) * mathf::kPi);
}

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

// The pose k of the way (0..1) from a to b that keeps 'aim' in sight.
inline Pose between(const Vector3& aim, const Pose& a, const Pose& b, float k) {
    const Vector3 va = a.rotation.inverse() * (aim - a.position);
    const Vector3 vb = b.rotation.inverse() * (aim - b.position);
    Pose p;
    p.rotation = Quaternion::slerp(a.rotation, b.rotation, k);
    p.position = aim - p.rotation * Vector3::lerp(va, vb, k);
    return p;
}

}  // namespace engine::camera_blend
