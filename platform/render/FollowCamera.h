// The game's view: keeps its object (usually the camera) at 'offset' from the
// target and turned by 'angle' (Euler degrees), easing towards that pose.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine {

class FollowCamera : public Component {
  public:
    Ref<GameObject> target;
    Vector3 offset{0.0f, 14.0f, -10.0f};  // from the target, world axes (or the target's yaw when followYaw)
    Vector3 angle{52.0f, 0.0f, 0.0f};     // camera rotation, Euler degrees
    float smoothing = 6.0f;               // approach rate per second; 0 snaps every frame
    bool followYaw = false;               // turn offset and angle with the target's heading

    // Puts the camera at its goal pose at once (on start and after a teleport).
    void snap();
    // Moves the camera from this pose to its goal over 'seconds', keeping the target in
    // sight on the way (another camera handing the view back); then it follows as usual.
    void blendFrom(const Vector3& position, const Quaternion& rotation, float seconds);

    void onStart() override;
    void onLateFrame() override;

  private:
    void goal(Vector3& position, Vector3& euler) const;

    Vector3 fromPosition_;
    Quaternion fromRotation_;
    float blendSeconds_ = 0.0f;  // 0: not blending
    float blended_ = 0.0f;
};

}  // namespace engine
