/*
 * Derives view and projection matrices from the object's pose and lens settings, and keeps the
 * camera registered with RenderSystem while it is active. Choosing the current camera is left to
 * that system.
 */
#include "platform/render/Camera.h"

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace engine {

Matrix4x4 Camera::viewMatrix() const {
    const Transform& t = transform();
    Vector3 eye = t.position() + t.rotation() * viewOffset;
    // Inverse of a rigid pose: transpose of the rotation, then the negated, rotated eye.
    return Matrix4x4::rotate(t.rotation().inverse()) * Matrix4x4::translate(-eye);
}

Matrix4x4 Camera::projectionMatrix(float aspect) const {
    return Matrix4x4::perspective(fieldOfView, aspect > 0.0f ? aspect : 1.0f, nearClip, farClip);
}

Vector3 Camera::worldToScreenPoint(const Vector3& p, Vector2 screen) const {
    Vector3 view = viewMatrix().multiplyPoint3x4(p);
    Vector3 ndc = projectionMatrix(screen.y > 0 ? screen.x / screen.y : 1.0f).multiplyPoint(view);
    // Maps -1..1 to pixels: an x of 0.5 on an 800-pixel width gives 600. Depth comes from view
    // space, so it is negative behind the camera.
    return {(ndc.x * 0.5f + 0.5f) * screen.x, (ndc.y * 0.5f + 0.5f) * screen.y, view.z};
}

Camera* Camera::current(World& world) {
    auto* rs = world.findSystem<RenderSystem>();
    return rs ? rs->currentCamera() : nullptr;
}

void Camera::onActivate() {
    world().system<RenderSystem>().add(this);
}
void Camera::onDeactivate() {
    if (auto* rs = world().findSystem<RenderSystem>()) rs->remove(this);
}

}  // namespace engine
