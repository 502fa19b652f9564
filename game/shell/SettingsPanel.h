// The settings panel: effects and music volume (a bar to drag, in hundredths, and
// - / + buttons in tenths, each), vibration on/off, and the way to reset progress
// (through ShellFlow's confirmation). Every change is written to the store at once
// and applied.
#pragma once

#include "game/shell/GameSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class ProgressSlider;
class TextLabel;
}  // namespace engine

namespace game {

class SettingsPanel : public engine::Component {
  public:
    engine::Ref<engine::ProgressSlider> effectsBar;
    engine::Ref<engine::ProgressSlider> musicBar;
    engine::Ref<engine::TextLabel> effectsText;  // "80%"
    engine::Ref<engine::TextLabel> musicText;
    engine::Ref<engine::TextLabel> vibrationText;  // "ON" / "OFF"

    void onActivate() override;

    void EffectsUp() { change(kEffects, +GameSettings::kVolumeStep); }
    void EffectsDown() { change(kEffects, -GameSettings::kVolumeStep); }
    void MusicUp() { change(kMusic, +GameSettings::kVolumeStep); }
    void MusicDown() { change(kMusic, -GameSettings::kVolumeStep); }
    void ToggleVibration();
    // The bars' onValueChanged: the volume the player dragged the bar to.
    void EffectsFromBar();
    void MusicFromBar();

    float EffectsVolume() const { return settings.effectsVolume; }
    float MusicVolume() const { return settings.musicVolume; }
    bool Vibration() const { return settings.vibration; }

  private:
    enum Which { kEffects, kMusic };
    void change(Which which, float delta);
    void setVolume(Which which, float v);
    void commit();
    void refresh();

    GameSettings settings;
};

}  // namespace game
