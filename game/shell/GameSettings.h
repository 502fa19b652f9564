// The player's settings: effects and music volume and vibration on/off. They live
// in the same store as the progress, under keys of their own that start with
// "settings." (no key of the game's progress does), so resetting the progress
// keeps them. Read at start, written the moment one changes, applied to the
// engine's modules each time.
#pragma once

#include <string_view>

namespace engine {
class PrefsStore;
class World;
}  // namespace engine

namespace game {

struct GameSettings {
    static constexpr std::string_view kPrefix = "settings.";
    static constexpr std::string_view kEffectsVolume = "settings.effectsVolume";  // float 0..1
    static constexpr std::string_view kMusicVolume = "settings.musicVolume";      // float 0..1
    static constexpr std::string_view kVibration = "settings.vibration";          // int 1 on, 0 off
    static constexpr float kVolumeStep = 0.1f;

    float effectsVolume = 1.0f;
    float musicVolume = 1.0f;
    bool vibration = true;

    // Absent keys keep the defaults; stored volumes are clamped to 0..1 (not a number: default).
    static GameSettings read(const engine::PrefsStore& store);
    // Writes the keys whose value differs from what the store holds.
    void write(engine::PrefsStore& store) const;
    // Vibration gates the haptic presets; the volumes set the audio mixer's effects and music buses.
    void apply(engine::World& world) const;
    // Reads the world's store and applies what it holds (start of a run).
    static GameSettings applyStored(engine::World& world);

    static float clampVolume(float v);
};

// Clears the game's progress: every key outside "settings.". Returns the number of keys removed.
int resetProgress(engine::PrefsStore& store);

}  // namespace game
