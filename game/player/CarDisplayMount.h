// Places the car's world-space display (fuel, money) for the car model in use: on each
// car model, it moves the display to the model's own spot when the model is switched on,
// so a tall truck carries its display above its roof and a low car just above its own.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"

namespace game {

class CarDisplayMount : public engine::Component {
  public:
    // The display object (a child of the car's root).
    engine::Ref<engine::GameObject> display;
    // Where it sits for this model, in its parent's local space (metres).
    engine::Vector3 position{0.0f, 2.3f, 0.0f};

    void onActivate() override;
};

}  // namespace game
