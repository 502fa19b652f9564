// The grow-up pickup dropped by smashed props. When the car drives into it, the car's
// Player_Basics grows the car for ten seconds; then the item's and the car's collect
// hooks run. The item does not remove itself: its hooks do, as the scene configures.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"

namespace game {

class GrowUpItem : public engine::Component {
  public:
    engine::EventHook OnAwake;    // invoked on start
    engine::EventHook OnCollect;  // invoked when the car takes the item

    void onStart() override;
    void onZoneEnter(engine::Collider& other) override;
};

}  // namespace game
