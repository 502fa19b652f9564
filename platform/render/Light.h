// The scene's directional light (the first active one is used): shines along its
// object's forward, with an ambient term and a shadow map over the area in view.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace engine {

class Light : public Component {
  public:
    Color color = Color::white();
    float intensity = 1.0f;
    Color ambient{0.45f, 0.47f, 0.52f, 1.0f};  // added to every lit surface
    bool shadows = true;
    float shadowStrength = 0.6f;   // 0: no darkening, 1: black shadows
    float shadowDistance = 40.0f;  // metres: side of the square area around the view that casts

    void onActivate() override;
    void onDeactivate() override;
};

}  // namespace engine
