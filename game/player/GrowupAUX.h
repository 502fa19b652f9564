// Grow-up marker on the car's root object: isGrowUp follows the component's
// enabled state (true from activation to deactivation), so a grow-up runs
// exactly while this component is enabled.
#pragma once

#include "platform/core/Component.h"

namespace game {

class GrowupAUX : public engine::Component {
  public:
    bool IsGrowUp() const { return isGrowUp; }
    void setIsGrowUp(bool v) { isGrowUp = v; }

    void onActivate() override { isGrowUp = true; }
    void onDeactivate() override { isGrowUp = false; }

    bool isGrowUp = false;
};

}  // namespace game
