// Haptic presets the game plays: "success", "light impact", "slow light impact".
// Each play is recorded (tests, traces) and logged at debug level; when a device
// backend is set (the window side sets an SDL rumble) the preset's pattern is
// sent to it as well.
#pragma once

#include "platform/core/Subsystem.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class HapticPreset { Success, LightImpact, SlowLightImpact };

// Pulses played one after another: strength 0..1 for 'seconds', then 'gap' seconds off.
struct HapticPulse {
    float strength;
    float seconds;
    float gap;
};
struct HapticPattern {
    std::vector<HapticPulse> pulses;
};

class Haptics : public Subsystem {
  public:
    using Backend = std::function<void(HapticPreset, const HapticPattern&)>;
    struct Played {
        HapticPreset preset;
        double time;  // scaled world time of the play
    };

    explicit Haptics(World& world) : Subsystem(world) {}

    void play(HapticPreset preset);
    // By scene name; false (and a configuration fault) for an unknown name.
    bool play(std::string_view presetName);
    // The most recent plays (at most kMaxRecord), oldest first.
    static constexpr size_t kMaxRecord = 4096;
    const std::vector<Played>& played() const { return played_; }
    int playCount(HapticPreset preset) const;
    void clearRecord() { played_.clear(); }
    // Players can turn vibration off; plays are still recorded, not sent.
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    // Process-wide device backend (null: none).
    static void setDeviceBackend(Backend backend);
    static const HapticPattern& pattern(HapticPreset preset);
    static bool presetFromName(std::string_view name, HapticPreset& out);
    static const char* presetName(HapticPreset preset);

  private:
    std::vector<Played> played_;
    bool enabled_ = true;
};

}  // namespace engine
