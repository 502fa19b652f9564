// The destruction force of one wheel of the player's car: how hard the wheel grinds the
// props it passes through. The grow-up raises it for its duration (Player_Basics) and the
// tyre upgrades add to it (the shop). The grinding itself is the props' WheelDestroy
// (game/world), which derives from this, so the car never reaches into the world.
#pragma once

#include "platform/core/Component.h"

namespace game {

class WheelGrind : public engine::Component {
  public:
    float DestructionForce() const { return destructionForce; }
    void setDestructionForce(float v) { destructionForce = v; }

  protected:
    float destructionForce = 1.0f;  // scales the deforming force and divides the slow-down
};

}  // namespace game
