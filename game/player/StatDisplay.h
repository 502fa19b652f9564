// What the stat sheet needs from the player's two displays. Status_Player finds them on
// start (the screen display on the object tagged "UI", the car's own display on its own
// object) and refreshes them after every change, before the change's hook. The displays
// are game/ui's (Ui_General, UI_Personal), above the sheet, so the sheet names no display.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/feedback/FeedbackPlayer.h"

#include <utility>

namespace game {

// A display of the stat sheet's values.
class StatDisplay : public engine::Component {
  public:
    // Redraws the display from the sheet.
    virtual void attUI() = 0;
};

// The screen-wide display, on the object tagged "UI".
class GeneralStatDisplay : public StatDisplay {};

// The display that travels with the car, on the car's own object. It also carries the
// low-fuel and out-of-fuel cues that the sheet fires.
class PersonalStatDisplay : public StatDisplay {
  public:
    engine::EventHook outOfGasUI;                   // the tank ran dry (once until the next refuel)
    engine::EventHook thirdPercentOutOfGasUI;       // each consumption inside the low band
    engine::EventHook thirdPercentOutOfGasUISCALE;  // the same, only while not grown
    engine::FeedbackPlayer fuelUiWarningStop;       // the low-fuel warning sequence

    // Hook properties (read/write).
    engine::EventHook& OutOfGasUI() { return outOfGasUI; }
    void setOutOfGasUI(engine::EventHook h) { outOfGasUI = std::move(h); }
    engine::EventHook& ThirdPercentOutOfGasUI() { return thirdPercentOutOfGasUI; }
    void setThirdPercentOutOfGasUI(engine::EventHook h) { thirdPercentOutOfGasUI = std::move(h); }
    engine::EventHook& ThirdPercentOutOfGasUISCALE() { return thirdPercentOutOfGasUISCALE; }
    void setThirdPercentOutOfGasUISCALE(engine::EventHook h) { thirdPercentOutOfGasUISCALE = std::move(h); }
};

}  // namespace game
