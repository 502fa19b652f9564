// The grow-up countdown display: shows "0:10" when it is switched on, then one
// second less every second of real time ("0:09" ... "0:00"). Each tick starts on
// the frame after the previous one ended. Switching it off resets it to 10.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class TextLabel;
}

namespace game {

class TimerGrowUpUI : public engine::Component {
  public:
    engine::Ref<engine::TextLabel> timerText;  // the countdown text
    float currentTimer = 10.0f;                // seconds left to show
    bool timerAUX = false;                     // a one-second tick is pending

    void onActivate() override;
    void onFrame() override;
    void onDeactivate() override;

  private:
    engine::Routine timer();
    void show(const char* prefix);
};

}  // namespace game
