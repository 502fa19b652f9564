// Bool parameters driving simple procedural motions on child objects. Each
// motion belongs to a parameter; while the parameter is true the motion fades in
// and plays, when false it fades out and the target returns to its rest pose.
//   {"type": "Animator", "motions": [
//      {"parameter": "Walking", "target": "./Body", "kind": "bob", "amplitude": 0.08, "frequency": 2},
//      {"parameter": "Walking", "target": "./LegL", "kind": "swing", "axis": [1, 0, 0],
//       "amplitude": 30, "frequency": 1, "phase": 0.5}]}
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorMotionKind : uint8_t {
    Bob,    // moves up and down along 'axis' (metres)
    Swing,  // rotates back and forth about 'axis' (degrees)
    Spin    // rotates continuously about 'axis' (amplitude: degrees per second)
};

struct AnimatorMotion {
    std::string parameter;
    Ref<GameObject> target;  // a child to move (never the animator's own object: agents move that)
    AnimatorMotionKind kind = AnimatorMotionKind::Bob;
    Vector3 axis{0.0f, 1.0f, 0.0f};
    float amplitude = 0.1f;
    float frequency = 2.0f;  // cycles per second
    float phase = 0.0f;      // share of a cycle (0..1)
};

class Animator : public Component {
  public:
    std::vector<AnimatorMotion> motions;
    float blendTime = 0.15f;  // seconds to fade a motion in or out

    void setBool(std::string_view name, bool value);
    // False for a parameter never set.
    bool getBool(std::string_view name) const;

    void onCreate() override;
    void onDeactivate() override;
    void onFrame() override;

  private:
    struct State {
        Ref<GameObject> target;
        Vector3 restPosition;
        Quaternion restRotation;
        float weight = 0.0f;
        float weightBefore = 0.0f;  // this frame's weight before the fade step
        float time = 0.0f;
    };
    void captureRest();
    std::map<std::string, bool, std::less<>> params_;
    std::vector<State> states_;
};

}  // namespace engine
