// A perspective camera looking along its object's forward (+Z). Of all active
// cameras the one with the highest priority renders (ties: the first activated),
// so a shop camera can take over from the game's view by raising its priority.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine {

class World;

class Camera : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;      // metres
    float farClip = 500.0f;     // metres
    Color clearColor{0.53f, 0.72f, 0.87f, 1.0f};
    int priority = 0;

    // World to view (camera at the origin looking along +Z, Y up).
    Matrix4x4 viewMatrix() const;
    Matrix4x4 projectionMatrix(float aspect) const;
    // Screen pixels (origin bottom-left) and depth in metres in front of the camera (z).
    Vector3 worldToScreenPoint(const Vector3& p, Vector2 screenSize) const;

    // An extra offset in the camera's local axes added at draw time only (camera shake);
    // it never moves the transform, so a follow camera and a shake do not fight.
    Vector3 viewOffset;

    // The camera that renders: highest priority among active, enabled cameras; null when none.
    static Camera* current(World& world);

    void onActivate() override;
    void onDeactivate() override;
};

}  // namespace engine
