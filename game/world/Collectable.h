// A money pickup (a coin). Resting, it lies under ordinary physics. Once the car
// touches it, or another component sets tofollow, it flies to its target under its
// own rigid body (no gravity, its solid collider off), and on arrival pays value to
// the player when the target is the player, then is removed after a delay.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class Collectable : public engine::Component {
  public:
    engine::EventHook onCollectedFeel;         // the pickup starts to follow the player
    float value = 0.0f;                        // money added on arrival at the player
    float speed = 1.0f;                        // velocity gain and offset shrink rate
    engine::Vector3 offSet;                    // added to the target position; positive parts shrink
    engine::Ref<engine::Collider> myCollider;  // disabled while flying (may be empty)
    float timeBeforeSelfDestruct = 0.0f;       // seconds between arrival and removal
    engine::Ref<engine::GameObject> tofollow;  // the target; set on touch by the player or by code

    void onStart() override;
    void onFrame() override { MoveTowards(); }
    void onZoneEnter(engine::Collider& other) override;

    // One frame of flight towards tofollow (nothing while it is empty).
    void MoveTowards();

    // Working state, readable for watches and tests.
    float T() const { return t; }

  private:
    // Shrinks the positive components of offSet by one step every 0.2 s of flight.
    void distancereduct();
    // Pays (when the target is the player), schedules the object's removal and stops.
    void getCollected();

    float t = 0.0f;  // seconds since the last offset shrink step
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::Rigidbody> rb;
};

}  // namespace game
