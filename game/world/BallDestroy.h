// A rolling ball that dents the props it rolls through (like a wheel trigger, without
// slowing anything) and plays hooks when a solid contact with the player or with a
// prop begins, and when one with the player ends.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"

namespace engine {
class Rigidbody;
}

namespace game {

class BallDestroy : public engine::Component {
  public:
    engine::EventHook OnPlayerTouch;      // a solid contact with an object tagged "Player" began
    engine::EventHook OnCarTouch;         // a solid contact with an object carrying a Crumpler began
    engine::EventHook OnPlayerExitTouch;  // a solid contact with an object tagged "Player" ended
    float destructionForce = 0.0f;        // scales the deforming force (an editor value)

    void onCreate() override;
    void onZoneStay(engine::Collider& other) override;
    void onContactBegin(const engine::Collision& collision) override;
    void onContactEnd(const engine::Collision& collision) override;

  private:
    engine::Ref<engine::Rigidbody> rb;
};

}  // namespace game
