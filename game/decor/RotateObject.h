// Spins its object about the chosen local axes at a constant rate.
#pragma once

#include "platform/core/Component.h"

namespace game {

class RotateObject : public engine::Component {
  public:
    bool X = false;
    bool Y = false;
    bool Z = false;
    float speed = 0.0f;  // degrees per second, the same for every selected axis

    void onStart() override;
    void onFrame() override;

    float getX() const { return xvalue; }
    float getY() const { return yvalue; }
    float getZ() const { return zvalue; }

  private:
    float xvalue = 0.0f;
    float yvalue = 0.0f;
    float zvalue = 0.0f;
};

// Spins its object about the world axes, degrees per second per axis.
class rotate : public engine::Component {
  public:
    engine::Vector3 rotation;

    void onFrame() override;
};

// Removes its object a fixed time after it starts (spawned effects).
class SelfDestruct : public engine::Component {
  public:
    float timeToSelfDestruct = 0.0f;

    void onStart() override;
};

}  // namespace game
