// The HUD's fuel box: the fuel in the tank as a whole number, never below 0, and a bar
// that is full when the tank is full, whatever its capacity. The screen-wide display's
// own fuel group (Ui_General) shows the raw value on a bar of a fixed range; the HUD
// leaves that group off and shows this instead, rounded as the car's own display rounds.
//
// Reads the Status_Player of the object tagged "Player" at every late frame (so a bigger
// tank shows as soon as it is bought) and writes its widgets only when what they show changes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class TextLabel;
class ProgressSlider;
}  // namespace engine

namespace game {

class HudFuel : public engine::Component {
  public:
    engine::Ref<engine::TextLabel> text;      // the whole number of fuel units
    engine::Ref<engine::ProgressSlider> bar;  // its range set to the tank's capacity

    void onLateFrame() override { Refresh(); }
    void Refresh();

  private:
    engine::Ref<engine::GameObject> player;
    float shownUnits = -1.0f;  // the whole number the label shows; its text is made only when it changes
};

}  // namespace game
