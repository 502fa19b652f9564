#include "game/shell/GameSettings.h"

#include "game/progress/SavedProgress.h"
#include "game/shell/ShellSession.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/feedback/Haptics.h"
#include "platform/prefs/PrefsSystem.h"

#include <cmath>

namespace game {

float GameSettings::clampVolume(float v) {
    // Not-a-number fails both comparisons below and would slip through the clamp, so it is caught
    // first.
    if (std::isnan(v)) return 1.0f;
    v = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
    // Hundredths: the buttons' tenths come out as clean numbers in the store.
    return std::round(v * 100.0f) / 100.0f;
}

GameSettings GameSettings::read(const engine::PrefsStore& store) {
    GameSettings s;
    using T = engine::PrefsStore::ValueType;
    // A key stored with another type counts as absent and leaves the default in place.
    if (store.type(kEffectsVolume) == T::Float) s.effectsVolume = clampVolume(store.getFloat(kEffectsVolume));
    if (store.type(kMusicVolume) == T::Float) s.musicVolume = clampVolume(store.getFloat(kMusicVolume));
    if (store.type(kVibration) == T::Int) s.vibration = store.getInt(kVibration) != 0;
    return s;
}

void GameSettings::write(engine::PrefsStore& store) const {
    using T = engine::PrefsStore::ValueType;
    // The type is checked before the value, so a key of the wrong type is rewritten even if its
    // value would match.
    auto writeFloat = [&](std::string_view key, float v) {
        if (store.type(key) != T::Float || store.getFloat(key) != v) store.setFloat(key, v);
    };
    writeFloat(kEffectsVolume, effectsVolume);
    writeFloat(kMusicVolume, musicVolume);
    const int vib = vibration ? 1 : 0;
    if (store.type(kVibration) != T::Int || store.getInt(kVibration) != vib) store.setInt(kVibration, vib);
}

void GameSettings::apply(engine::World& world) const {
    world.system<engine::Haptics>().setEnabled(vibration);
    auto& mixer = world.system<engine::AudioMixer>();
    mixer.setEffectsVolume(effectsVolume);
    mixer.setMusicVolume(musicVolume);
    world.system<ShellSession>().settings = *this;
    engine::log::debug("settings: effects ", effectsVolume, ", music ", musicVolume, ", vibration ",
                       vibration ? "on" : "off");
}

GameSettings GameSettings::applyStored(engine::World& world) {
    GameSettings s = read(world.system<engine::PrefsSystem>());
    s.apply(world);
    return s;
}

int resetProgress(engine::PrefsStore& store) {
    return SavedProgress::eraseProgress(store, GameSettings::kPrefix);
}

}  // namespace game
