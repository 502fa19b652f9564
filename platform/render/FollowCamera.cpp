/*
 * Computes a goal pose from the target each late frame and moves its own object towards it, or
 * straight onto it when snapping.
 */
#include "platform/render/FollowCamera.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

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
    if (smoothing <= 0.0f || dt <= 0.0f) {
        // When no time passes, a smoothed camera holds its pose, while one without smoothing still
        // snaps.
        if (smoothing <= 0.0f) transform().setPositionAndRotation(p, Quaternion::euler(e));
        return;
    }
    // Frame-rate independent exponential approach.
    const float k = 1.0f - std::exp(-smoothing * dt);
    // With smoothing 6 and a 1/60 s frame, k is about 0.095 of the remaining way.
    Transform& t = transform();
    t.setPositionAndRotation(Vector3::lerp(t.position(), p, k),
                             Quaternion::slerp(t.rotation(), Quaternion::euler(e), k));
}

}  // namespace engine
