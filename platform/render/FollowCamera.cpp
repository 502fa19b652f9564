#include "platform/render/FollowCamera.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/CameraBlend.h"

#include <cmath>

namespace engine {

void FollowCamera::goal(Vector3& position, Vector3& euler) const {
    const Transform& t = target->transform();
    euler = angle;
    Vector3 off = offset;
    if (followYaw) {
        float yaw = t.eulerAngles().y;
        // Only the target's yaw is used, so its pitch and roll never tilt the view.
        off = Quaternion::euler(0.0f, yaw, 0.0f) * offset;
        euler.y += yaw;
    }
    position = t.position() + off;
}

void FollowCamera::snap() {
    if (!target) return;
    Vector3 p, e;
    goal(p, e);
    transform().setPositionAndRotation(p, Quaternion::euler(e));
}

void FollowCamera::blendFrom(const Vector3& position, const Quaternion& rotation, float seconds) {
    transform().setPositionAndRotation(position, rotation);
    fromPosition_ = position;
    fromRotation_ = rotation;
    blendSeconds_ = seconds > 0.0f ? seconds : 0.0f;
    blended_ = 0.0f;
}

void FollowCamera::onStart() {
    snap();
}

void FollowCamera::onLateFrame() {
    if (!target) {
        log::configFault(gameObject()->path(), "FollowCamera", "has no target");
        return;
    }
    Vector3 p, e;
    goal(p, e);
    const float dt = world().time().deltaTime();
    if (blendSeconds_ > 0.0f) {
        blended_ += dt;
        const float t = mathf::clamp01(blended_ / blendSeconds_);
        const camera_blend::Pose to =
            camera_blend::between(target->transform().position(), {fromPosition_, fromRotation_},
                                  {p, Quaternion::euler(e)}, camera_blend::ease(t));
        transform().setPositionAndRotation(to.position, to.rotation);
        if (t >= 1.0f) blendSeconds_ = 0.0f;
        return;
    }
    if (smoothing <= 0.0f || dt <= 0.0f) {
        if (smoothing <= 0.0f) transform().setPositionAndRotation(p, Quaternion::euler(e));
        return;
    }
    // Frame-rate independent exponential approach.
    const float k = 1.0f - std::exp(-smoothing * dt);
    Transform& t = transform();
    t.setPositionAndRotation(Vector3::lerp(t.position(), p, k),
                             Quaternion::slerp(t.rotation(), Quaternion::euler(e), k));
}

}  // namespace engine
