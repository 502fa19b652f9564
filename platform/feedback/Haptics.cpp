#include "platform/feedback/Haptics.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {

namespace {

Haptics::Backend& backend() {
    static Haptics::Backend b;
    return b;
}

struct PresetInfo {
    HapticPreset preset;
    const char* name;
    HapticPattern pattern;
};

// Patterns in the spirit of the platforms' stock presets: success is two firm
// taps, light impact one short soft tap, slow light impact a longer soft one.
const PresetInfo* presets() {
    static const PresetInfo table[] = {
        {HapticPreset::Success, "success", {{{0.6f, 0.05f, 0.08f}, {1.0f, 0.08f, 0.0f}}}},
        {HapticPreset::LightImpact, "light impact", {{{0.35f, 0.02f, 0.0f}}}},
        {HapticPreset::SlowLightImpact, "slow light impact", {{{0.3f, 0.12f, 0.0f}}}},
    };
    return table;
}
constexpr int kPresetCount = 3;

}  // namespace

void Haptics::setDeviceBackend(Backend b) {
    backend() = std::move(b);
}

const HapticPattern& Haptics::pattern(HapticPreset p) {
    for (int i = 0; i < kPresetCount; ++i)
        if (presets()[i].preset == p) return presets()[i].pattern;
    return presets()[0].pattern;
}

bool Haptics::presetFromName(std::string_view name, HapticPreset& out) {
    for (int i = 0; i < kPresetCount; ++i)
        if (name == presets()[i].name) {
            out = presets()[i].preset;
            return true;
        }
    return false;
}

const char* Haptics::presetName(HapticPreset p) {
    for (int i = 0; i < kPresetCount; ++i)
        if (presets()[i].preset == p) return presets()[i].name;
    return "?";
}

void Haptics::play(HapticPreset preset) {
    // Keep the record bounded over long sessions (props play impacts all the time).
    if (played_.size() >= kMaxRecord) played_.erase(played_.begin(), played_.begin() + kMaxRecord / 2);
    played_.push_back({preset, world().time().time()});
    log::debug("haptics: ", presetName(preset));
    if (enabled_ && backend()) backend()(preset, pattern(preset));
}

bool Haptics::play(std::string_view name) {
    HapticPreset p;
    if (!presetFromName(name, p)) {
        log::configFault("haptics", "Haptics", "unknown preset \"" + std::string(name) + "\"");
        return false;
    }
    play(p);
    return true;
}

int Haptics::playCount(HapticPreset preset) const {
    int n = 0;
    for (const auto& p : played_)
        if (p.preset == preset) ++n;
    return n;
}

}  // namespace engine
