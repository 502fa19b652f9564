// Fuel station: a trigger zone that fills the tank of the car standing in it at
// gasFillPercent of the tank's capacity per second (Status_Player adds nothing
// while the car still moves at 10 % of its base speed or more), and reports a full
// tank once per visit. A collider counts as the car when its own object carries
// Status_Player (the car's root colliders; the wheels' triggers do not count).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"

namespace game {

class Status_Player;

class GasStationScript : public engine::Component {
  public:
    engine::EventHook OnGasStationEnter;  // the car entered
    engine::EventHook OnGasStationExit;   // the car left
    engine::EventHook OnFullGas;          // the tank is full (once per visit)
    float gasFillPercent = 0.0f;          // percent of the tank's capacity per second

    void onFrame() override;
    void onZoneEnter(engine::Collider& other) override;
    void onZoneStay(engine::Collider& other) override;
    void onZoneExit(engine::Collider& other) override;

    // Working state, readable for watches and tests.
    bool Charging() const { return charging; }
    bool RunOnce() const { return runOnce; }

  private:
    bool charging = false;              // the car is inside
    engine::Ref<Status_Player> player;  // the car that entered last
    bool runOnce = true;                // OnFullGas is armed
};

// Fuel canister: a small trigger that adds amountGainOfGas percent of the tank's
// capacity at once when the car touches it. It does not remove itself: the scene's
// OnCollect hook takes it out of play.
class GasColletable : public engine::Component {
  public:
    engine::EventHook OnAwake;     // the canister starts (appearance effect)
    engine::EventHook OnCollect;   // after the fuel is given
    float amountGainOfGas = 0.0f;  // percent of the car's tank capacity

    void onStart() override;
    void onZoneEnter(engine::Collider& other) override;

    // Gives amount percent of the tank of the car owning 'other' and, once the tank is
    // above the low band, stops the car display's low-fuel warning.
    void GiveGas(float amount, engine::Collider& other);
};

}  // namespace game
