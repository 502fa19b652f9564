// A trigger zone that plays Feel when the player's car enters it. Configured as
// money, it also pays qMoney once and then removes itself.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"

namespace game {

class TriggerFeel : public engine::Component {
  public:
    engine::EventHook Feel;  // played on entry by the player
    bool isMoney = false;    // pay qMoney on the first entry, then remove this component
    int qMoney = 0;          // money paid

    void onZoneEnter(engine::Collider& other) override;
};

}  // namespace game
