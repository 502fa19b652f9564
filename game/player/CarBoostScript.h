// A boost pad: a trigger zone that raises the car's working speed by gainPercent of
// its base speed when the car enters, and, delay seconds after the car leaves,
// ends every speed bonus and pushes the car down. Bonuses of several pads add up;
// the first reset ends them all.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"

namespace game {

class Status_Player;

class CarBoostScript : public engine::Component {
  public:
    float gainPercent = 0.0f;      // speed bonus in percent of the car's base speed
    float downForce = 0.0f;        // downward velocity change when the bonus ends
    float delay = 0.0f;            // seconds between leaving the pad and the end of the bonus
    engine::EventHook activeFeel;  // the car entered
    engine::EventHook impactFeel;  // the bonus ended

    void onZoneEnter(engine::Collider& other) override;
    void onZoneExit(engine::Collider& other) override;

  private:
    engine::Routine resetPlayer(engine::Ref<Status_Player> car);
};

}  // namespace game
