#include "platform/audio/SoundBank.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/scene/Content.h"

#include <algorithm>
#include <filesystem>

namespace engine {

SoundBank& SoundBank::instance() {
    static SoundBank bank;
    return bank;
}

void SoundBank::load() {
    if (loaded_ && root_ == content::root()) return;
    loaded_ = true;
    root_ = content::root();
    sounds_.clear();
    errors_.clear();
    read(root_, sounds_, errors_);
    for (const auto& e : errors_) log::error(e);
}

bool SoundBank::read(const std::string& root, Sounds& out, std::vector<std::string>& errors) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dir = fs::path(root) / "sounds";
    std::vector<fs::path> files;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    const size_t before = errors.size();
    for (const auto& f : files) {
        const std::string name = f.stem().string();
        auto text = content::readFile(f.string());
        BankSound s;
        std::string error;
        if (!text) error = "cannot be read";
        if (text && text->size() > (1u << 20)) error = "is larger than 1 MiB";
        if (error.empty()) parseSynthSound(*text, s.def, error);
        if (!error.empty()) {
            errors.push_back("audio: sounds/" + name + ".json: " + error);
            continue;
        }
        s.def.name = name;
        s.duration = s.def.duration();
        out.emplace(name, std::move(s));
    }
    return errors.size() == before;
}

void SoundBank::replace(Sounds sounds) {
    loaded_ = true;
    root_ = content::root();
    sounds_ = std::move(sounds);
    errors_.clear();
}

// Map entries do not move, so the pointer holds until a load for another root clears the map.
BankSound* SoundBank::find(std::string_view name) {
    load();
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : &it->second;
}

void SoundBank::prepare(BankSound& s) {
    AudioDevice& dev = AudioDevice::instance();
    if (!dev.open()) return;
    // Tested after open(), so a sound requested without a device stays unprepared. Once marked, it
    // is not rendered again, even if createBuffer returned -1.
    if (s.prepared) return;
    s.prepared = true;
    s.samples = renderSynthSound(s.def, dev.sampleRate());
    s.buffer = dev.createBuffer(s.samples, dev.sampleRate());
}

void SoundBank::prepareAll() {
    load();
    for (auto& [name, s] : sounds_) prepare(s);
}

bool SoundBank::prepareNext() {
    load();
    if (!AudioDevice::instance().available()) return false;
    for (auto& [name, s] : sounds_)
        if (!s.prepared) {
            prepare(s);
            return true;
        }
    return false;
}

std::vector<std::string> SoundBank::names() const {
    std::vector<std::string> out;
    for (const auto& [name, s] : sounds_) out.push_back(name);
    return out;
}

}  // namespace engine
