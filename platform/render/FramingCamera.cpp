#include "platform/render/FramingCamera.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBlend.h"
#include "platform/render/FollowCamera.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool FramingCamera::goal(Vector3& position, Quaternion& rotation) {
    Camera* cam = getComponent<Camera>();
    if (!target && !targetTag.empty()) target = world().findWithTag(targetTag);
    if (!target || !cam) return false;
    UiSystem& ui = world().system<UiSystem>();
    const Vector2 screen = ui.screenSize();
    if (!(screen.x > 0.0f && screen.y > 0.0f)) return false;
    LayoutRect area{{0.0f, 0.0f}, screen};
    if (GameObject* f = frame.get(); f && f->activeInHierarchy()) {
        LayoutRect r;
        ui.ensureLayout();
        if (ui.screenRect(*f, r) && r.width() > 0.0f && r.height() > 0.0f) area = r;
    }

    // Half the view's extent at depth 1, up and across.
    const float tanUp = std::tan(cam->fieldOfView * mathf::kDeg2Rad * 0.5f);
    const float tanAcross = tanUp * screen.x / screen.y;
    // The frame's smaller side as a share of the view at depth 1, and the depth at which the
    // target's size fills the asked part of it.
    const float side =
        std::min(area.height() / screen.y * 2.0f * tanUp, area.width() / screen.x * 2.0f * tanAcross);
    float depth = side > 0.0f && fill > 0.0f ? targetSize / (fill * side) : maxDistance;
    depth = std::clamp(depth, minDistance, std::max(minDistance, maxDistance));

    // The aim point seen at the frame's centre: in view space (x right, y up, z ahead) it lies
    // at (nx tanAcross, ny tanUp, 1) times its depth.
    const Vector2 c = area.center();
    const float nx = 2.0f * c.x / screen.x - 1.0f;
    const float ny = 2.0f * c.y / screen.y - 1.0f;
    rotation = Quaternion::euler(angle);
    const Vector3 aim = target->transform().position() + aimOffset;
    position = aim - rotation * (Vector3(nx * tanAcross, ny * tanUp, 1.0f) * depth);
    return true;
}

void FramingCamera::onActivate() {
    blending_ = false;
    GameObject* main = world().findWithTag("MainCamera");
    if (blendSeconds > 0.0f && main && main != gameObject()) {
        fromPosition_ = main->transform().position();
        fromRotation_ = main->transform().rotation();
        blended_ = 0.0f;
        blending_ = true;
    }
    place(0.0f);
}

void FramingCamera::onDeactivate() {
    // The game's view picks up from here rather than jumping: a follow camera eases back to
    // its own pose, any other camera is left here.
    GameObject* main = world().findWithTag("MainCamera");
    if (!main || main == gameObject()) return;
    if (FollowCamera* follow = main->getComponent<FollowCamera>(); follow && blendSeconds > 0.0f)
        follow->blendFrom(transform().position(), transform().rotation(), blendSeconds);
    else
        main->transform().setPositionAndRotation(transform().position(), transform().rotation());
}

void FramingCamera::onLateFrame() {
    if (!place(world().time().deltaTime())) {
        if (!target) log::configFault(gameObject()->path(), "FramingCamera", "has no target to frame");
        if (!getComponent<Camera>())
            log::configFault(gameObject()->path(), "FramingCamera", "no Camera beside it");
    }
}

bool FramingCamera::place(float dt) {
    camera_blend::Pose to;
    if (!goal(to.position, to.rotation)) return false;
    if (blending_) {
        blended_ += dt;
        const float t = mathf::clamp01(blended_ / blendSeconds);
        to = camera_blend::between(target->transform().position() + aimOffset, {fromPosition_, fromRotation_},
                                   to, camera_blend::ease(t));
        if (t >= 1.0f) blending_ = false;
    }
    transform().setPositionAndRotation(to.position, to.rotation);
    return true;
}

}  // namespace engine
