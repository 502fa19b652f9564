#include "game/shell/SettingsPanel.h"

#include "platform/core/World.h"
#include "platform/math/IntCast.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"

#include <cmath>
#include <string>

namespace game {

namespace {
std::string percent(float v) {
    return std::to_string(engine::mathf::clampCast<int>(std::round(v * 100.0f))) + "%";
}
}  // namespace

void SettingsPanel::onActivate() {
    settings = GameSettings::read(world().system<engine::PrefsSystem>());
    refresh();
}

void SettingsPanel::change(Which which, float delta) {
    float& v = which == kEffects ? settings.effectsVolume : settings.musicVolume;
    // Clamping after the step makes a press at either end of the range harmless, though it still
    // commits.
    v = GameSettings::clampVolume(v + delta);
    commit();
}

void SettingsPanel::setVolume(Which which, float value) {
    float& v = which == kEffects ? settings.effectsVolume : settings.musicVolume;
    const float next = GameSettings::clampVolume(value);
    // The bar set back to the stored value by refresh() calls in here again: nothing changes then.
    if (next == v) return;
    v = next;
    commit();
}

void SettingsPanel::EffectsFromBar() {
    if (effectsBar) setVolume(kEffects, effectsBar->value());
}

void SettingsPanel::MusicFromBar() {
    if (musicBar) setVolume(kMusic, musicBar->value());
}

void SettingsPanel::ToggleVibration() {
    settings.vibration = !settings.vibration;
    commit();
}

void SettingsPanel::commit() {
    settings.write(world().system<engine::PrefsSystem>());
    settings.apply(world());
    refresh();
}

void SettingsPanel::refresh() {
    // Each widget is optional, so a missing one is skipped.
    if (effectsBar) effectsBar->setValue(settings.effectsVolume);
    if (musicBar) musicBar->setValue(settings.musicVolume);
    if (effectsText) effectsText->setText(percent(settings.effectsVolume));
    if (musicText) musicText->setText(percent(settings.musicVolume));
    if (vibrationText) vibrationText->setText(settings.vibration ? "ON" : "OFF");
}

}  // namespace game
