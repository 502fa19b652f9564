// A camera that keeps a target (or the object with a tag) in a part of the screen: it looks along 'angle'
// (Euler degrees) and stands where the target's aim point falls at the centre of the 'frame' UI element's
// screen rectangle (the whole screen without one), as far off as makes the target's size fill 'fill' of that
// rectangle. So a shop camera can show the car in the space a panel leaves free, whatever the screen's shape.
//
// On activate it eases from the pose of the object tagged "MainCamera" to its own over
// 'blendSeconds'; on deactivate it leaves that object at its own last pose, from which a
// FollowCamera there eases back to the game's view.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <string>

namespace engine {

class FramingCamera : public Component {
  public:
    Ref<GameObject> target;  // when null: the object tagged targetTag
    std::string targetTag;
    Ref<GameObject> frame;                // a UI element; null or hidden: the whole screen
    Vector3 aimOffset{0.0f, 0.3f, 0.0f};  // from the target's origin, world axes
    Vector3 angle{35.0f, 225.0f, 0.0f};   // view rotation, Euler degrees
    float targetSize = 3.5f;              // metres across the target's view
    float fill = 0.8f;                    // share of the frame's smaller side it takes
    float minDistance = 3.0f;             // metres from the aim point, along the view
    float maxDistance = 30.0f;
    float blendSeconds = 0.45f;  // ease in from the main camera; 0 cuts

    // The pose that frames the target now (false without a target or a Camera beside it).
    bool goal(Vector3& position, Quaternion& rotation);

    void onActivate() override;
    void onDeactivate() override;
    void onLateFrame() override;

  private:
    // Puts the camera at its goal, or on the way there 'dt' seconds further into the ease in;
    // false when there is nothing to frame.
    bool place(float dt);

    Vector3 fromPosition_;
    Quaternion fromRotation_;
    float blended_ = 0.0f;  // seconds into the ease in
    bool blending_ = false;
};

}  // namespace engine
