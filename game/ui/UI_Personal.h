// The display that travels with the player's car: fuel as "48 / 100" with a bar
// scaled to the tank, money and level. Sits on the car's own object next to
// Status_Player and reads it; also carries the low-fuel and out-of-fuel hooks
// that Status_Player invokes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"
#include "platform/feedback/FeedbackPlayer.h"

namespace engine {
class TextLabel;
class ProgressSlider;
}  // namespace engine

namespace game {

class UI_Personal : public engine::Component {
  public:
    engine::EventHook lifeFeel;
    engine::EventHook pointsFeel;
    engine::EventHook levelFeel;
    engine::EventHook outOfGasUI;                   // the tank ran dry (once until the next refuel)
    engine::EventHook thirdPercentOutOfGasUI;       // each consumption inside the low band
    engine::EventHook thirdPercentOutOfGasUISCALE;  // the same, only while not grown
    engine::FeedbackPlayer fuelUiWarningStop;       // the low-fuel warning sequence
    engine::Ref<engine::GameObject> myUI;           // the panel turned toward the camera
    bool Life = false;
    bool Points = false;
    bool Level = false;
    engine::Ref<engine::TextLabel> textForLife;
    engine::Ref<engine::ProgressSlider> sliderForLife;
    engine::Ref<engine::TextLabel> textForPoints;
    engine::Ref<engine::ProgressSlider> sliderForPoints;
    engine::Ref<engine::TextLabel> textForLevel;
    engine::Ref<engine::ProgressSlider> sliderForLevel;
    bool lookatscreen = false;

    // Hook properties (read/write).
    engine::EventHook& OutOfGasUI() { return outOfGasUI; }
    void setOutOfGasUI(engine::EventHook h) { outOfGasUI = std::move(h); }
    engine::EventHook& ThirdPercentOutOfGasUI() { return thirdPercentOutOfGasUI; }
    void setThirdPercentOutOfGasUI(engine::EventHook h) { thirdPercentOutOfGasUI = std::move(h); }
    engine::EventHook& ThirdPercentOutOfGasUISCALE() { return thirdPercentOutOfGasUISCALE; }
    void setThirdPercentOutOfGasUISCALE(engine::EventHook h) { thirdPercentOutOfGasUISCALE = std::move(h); }

    // 'me' is taken on create so the stat sheet's first refresh (its on start) finds it.
    void onCreate() override;
    void onStart() override;
    void onFrame() override { lookingatscreen(); }

    // Refreshes the enabled groups from the Status_Player on this object.
    void attUI();
    void lookingatscreen();

  private:
    engine::Ref<engine::GameObject> cam;
    engine::Ref<engine::GameObject> me;
};

}  // namespace game
