// The prop-grinding trigger on each wheel of the player's car: while it stays inside
// a prop it dents the prop (Crumpler.Deform, which first runs the prop's stage logic)
// with a force from the car's velocity, and slows the car by the prop's hardness; the
// speed comes back at most 0.5 s after the grinding stops. In reserve the car is not
// slowed (the prop is still dented). The destruction force it grinds with is the car's
// (WheelGrind, game/player).
#pragma once

#include "game/player/WheelGrind.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"

namespace engine {
class Rigidbody;
}

namespace game {

class Status_Player;

class WheelDestroy : public WheelGrind {
  public:
    engine::EventHook Onhit;      // configured; no operation plays it
    engine::EventHook OnHitExit;  // configured; no operation plays it

    // Seconds between two speed resets while grinding goes on.
    static constexpr float kResetCooldown = 0.5f;

    bool IsCol() const { return isCol; }
    float TimerCol() const { return timerCol; }
    // What the latest physics step ground: whether a prop was ground, where the wheel met it
    // (the prop's point nearest the wheel) and the length of the strongest deforming force.
    // Read by the grinding's sparks and shake (GrindFeel); it changes nothing in the grinding.
    bool grinding() const { return grinding_; }
    const engine::Vector3& grindContact() const { return grindContact_; }
    float grindStrength() const { return grindStrength_; }

    void onActivate() override;
    void onPhysicsStep() override;
    void onZoneStay(engine::Collider& other) override;

    // The deforming force of a grinding trigger at W on a prop point K, moving at V:
    // x keeps the sign of V.x, y and z are never positive.
    static engine::Vector3 GrindForce(const engine::Vector3& wheel, const engine::Vector3& closest,
                                      const engine::Vector3& velocity, float destructionForce);

  private:
    engine::Ref<Status_Player> player;
    engine::Ref<engine::Rigidbody> rb;
    bool isCol = false;      // a prop was ground since the last speed reset
    float timerCol = 0.0f;   // cool-down between speed resets (s)
    bool grinding_ = false;  // cleared as each physics step starts, set by the step's zone events
    engine::Vector3 grindContact_;
    float grindStrength_ = 0.0f;
};

}  // namespace game
