// A seesaw's ground sensor: plays Onhitground when its trigger zone touches an
// object tagged "Ground".
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"

namespace game {

class Seesaw : public engine::Component {
  public:
    engine::EventHook Onhitground;

    void onZoneEnter(engine::Collider& other) override;
};

}  // namespace game
