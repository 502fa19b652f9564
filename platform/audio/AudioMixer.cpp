#include "platform/audio/AudioMixer.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/Content.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {

namespace {

float volume01(float v, float old) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : old;
}
float pitchRange(float p) {
    return std::isfinite(p) ? std::clamp(p, 0.5f, 2.0f) : 1.0f;
}
// Equal-power fade: two tracks crossing keep their loudness between them.
float fadeGain(float fade) {
    return std::sin(std::clamp(fade, 0.0f, 1.0f) * 1.5707963f);
}

}  // namespace

AudioMixer::AudioMixer(World& world) : Subsystem(world) {
    SoundBank& bank = SoundBank::instance();
    bank.load();
    // Sounds are rendered at load, not at their first play, so playing never stalls a frame.
    if (AudioDevice::instance().open()) {
        bank.prepareAll();
        deviceReady_ = true;
    }
}

// A device that opens late (the browser's, after the player's first touch): what should be
// sounding (the music, the loops) starts, and the other sounds are rendered one a frame.
void AudioMixer::startWhenReady() {
    if (!AudioDevice::instance().open()) return;
    deviceReady_ = true;
    preparing_ = true;
    for (auto& v : voices_)
        if (v.device < 0 && (v.loop != 0 || v.music)) startDevice(v);
}

bool AudioMixer::reloadSounds(std::string& error) {
    SoundBank::Sounds fresh;
    std::vector<std::string> errors;
    if (!SoundBank::read(content::root(), fresh, errors)) {
        error.clear();
        for (const auto& e : errors) error += (error.empty() ? "" : "\n") + e;
        return false;
    }
    stopAll();
    SoundBank& bank = SoundBank::instance();
    bank.replace(std::move(fresh));
    if (deviceReady_) bank.prepareAll();
    return true;
}

AudioMixer::~AudioMixer() {
    stopAll();
}

void AudioMixer::setMasterVolume(float v) {
    master_ = volume01(v, master_);
}
void AudioMixer::setEffectsVolume(float v) {
    effects_ = volume01(v, effects_);
}
void AudioMixer::setMusicVolume(float v) {
    music_ = volume01(v, music_);
}

double AudioMixer::now() const {
    return world().time().unscaledTime();
}

// The set of reported names is static, so a missing sound is logged once per process, not per
// mixer. An empty name stays quiet, which lets playMusic("") stop the track without a warning.
BankSound* AudioMixer::lookup(std::string_view sound) {
    BankSound* s = SoundBank::instance().find(sound);
    if (!s && !sound.empty()) {
        static std::set<std::string, std::less<>> reported;
        if (reported.insert(std::string(sound)).second)
            log::warning("audio: no sound \"", sound, "\" in content/sounds; it is not played");
    }
    return s;
}

bool AudioMixer::knows(std::string_view sound) const {
    return SoundBank::instance().find(sound) != nullptr;
}

AudioBus AudioMixer::busOf(std::string_view sound) const {
    const BankSound* s = SoundBank::instance().find(sound);
    return s ? s->def.bus : AudioBus::Effects;
}

void AudioMixer::record(std::string_view sound) {
    // Dropping half at once keeps the costly front erase rare: a full record loses 2048 entries,
    // then takes 2048 more.
    if (played_.size() >= kMaxRecord) played_.erase(played_.begin(), played_.begin() + kMaxRecord / 2);
    played_.push_back({std::string(sound), now()});
}

int AudioMixer::playCount(std::string_view sound) const {
    return static_cast<int>(
        std::count_if(played_.begin(), played_.end(), [&](const Played& p) { return p.sound == sound; }));
}

float AudioMixer::duckOf(std::string_view sound) const {
    const auto it = ducks_.find(sound);
    if (it == ducks_.end()) return 1.0f;
    const double back = (now() - it->second.until) / kDuckRelease;
    const float g = it->second.gain;
    return g + (1.0f - g) * static_cast<float>(std::clamp(back, 0.0, 1.0));
}

float AudioMixer::gainOf(const Voice& v) const {
    if (v.music) return v.volume * music_ * fadeGain(v.fade) * master_;
    const float duck = v.loop != 0 ? duckOf(v.sound->def.name) : 1.0f;
    return v.volume * busVolume(v.sound->def.bus) * duck * master_;
}

void AudioMixer::startDucks(const SynthSound& by) {
    if (by.ducks.empty()) return;
    const double until = now() + by.duckTime;
    for (const auto& name : by.ducks) {
        Duck& d = ducks_[name];
        // A duck still held keeps the deeper of the two gains until the later end.
        const bool held = now() < d.until + kDuckRelease;
        d.gain = held ? std::min(d.gain, by.duckGain) : by.duckGain;
        d.until = std::max(d.until, until);
    }
    // The ducked loops drop in this frame, under the one-shot's first samples.
    for (auto& v : voices_)
        if (v.loop != 0) applyGain(v);
}

void AudioMixer::applyGain(Voice& v) {
    if (v.device < 0) return;
    AudioDevice::instance().setVoice(v.device, gainOf(v), v.pitch);
}

void AudioMixer::startDevice(Voice& v) {
    AudioDevice& dev = AudioDevice::instance();
    if (!dev.available() || !v.audible) return;
    SoundBank::instance().prepare(*v.sound);
    const bool loop = v.loop != 0 || v.music;
    const float offset = v.music ? static_cast<float>(positionOf(v)) : 0.0f;
    v.device = dev.startVoice(v.sound->buffer, loop, gainOf(v), v.pitch, offset);
}

double AudioMixer::positionOf(const Voice& v) const {
    const double length = v.sound->duration;
    if (!(length > 0.0)) return 0.0;
    return std::fmod(v.offset + (now() - v.started) * v.pitch, length);
}

double AudioMixer::musicPosition() const {
    for (const auto& v : voices_)
        if (v.music && !v.fadingOut) return positionOf(v);
    return -1.0;
}

// Resetting the id makes a second release harmless and keeps applyGain off a device voice that may
// since belong to another sound.
void AudioMixer::release(Voice& v) {
    if (v.device >= 0) AudioDevice::instance().stopVoice(v.device);
    v.device = -1;
}

// A 0.5 s sound at pitch 2 ends 0.25 s after its start. The small tolerance absorbs rounding in
// the time subtraction.
bool AudioMixer::ended(const Voice& v) const {
    if (v.loop != 0 || v.music) return false;
    return now() - v.started >= static_cast<double>(v.sound->duration) / v.pitch - 1e-9;
}

bool AudioMixer::play(std::string_view sound, float volume, float pitch) {
    BankSound* s = lookup(sound);
    if (!s) return false;
    Voice* oldest = nullptr;
    int count = 0;
    for (auto& o : voices_)
        if (o.sound == s && o.loop == 0 && !o.music && !ended(o)) {
            ++count;
            if (!oldest || o.started < oldest->started) oldest = &o;
        }
    // At the cap a sound that is not restarted plays through; the play is not made (nor recorded).
    if (count >= s->def.maxVoices && !s->def.restart) return true;
    record(sound);
    startDucks(s->def);
    Voice v;
    v.sound = s;
    v.volume = volume01(volume, 1.0f);
    v.pitch = pitchRange(pitch);
    v.started = now();
    // At the cap, the oldest one-shot of this sound gives its voice to the new one.
    if (count >= s->def.maxVoices && oldest) {
        release(*oldest);
        *oldest = v;
        startDevice(*oldest);
        return true;
    }
    voices_.push_back(v);
    startDevice(voices_.back());
    return true;
}

AudioMixer::LoopId AudioMixer::startLoop(std::string_view sound, float volume, float pitch) {
    BankSound* s = lookup(sound);
    if (!s) return 0;
    record(sound);
    Voice v;
    v.sound = s;
    // Incremented before use, so 0 is left to mean no loop.
    v.loop = ++nextLoop_;
    v.volume = volume01(volume, 1.0f);
    v.pitch = pitchRange(pitch);
    v.started = now();
    int audible = 0;
    for (const auto& o : voices_)
        if (o.sound == s && o.loop != 0 && o.audible) ++audible;
    // Loops are counted apart from one-shots, so a sound may have its cap of both at once.
    v.audible = audible < s->def.maxVoices;
    voices_.push_back(v);
    startDevice(voices_.back());
    return v.loop;
}

void AudioMixer::setLoop(LoopId id, float volume, float pitch) {
    for (auto& v : voices_)
        if (id != 0 && v.loop == id) {
            v.volume = volume01(volume, v.volume);
            v.pitch = pitchRange(pitch);
            applyGain(v);
        }
}

// Walks the list in order, and new loops are appended, so the silent loop that has waited longest
// is started first.
void AudioMixer::rebalanceLoops(BankSound* sound) {
    int audible = 0;
    for (const auto& o : voices_)
        if (o.sound == sound && o.loop != 0 && o.audible) ++audible;
    for (auto& o : voices_)
        if (audible < sound->def.maxVoices && o.sound == sound && o.loop != 0 && !o.audible) {
            o.audible = true;
            ++audible;
            startDevice(o);
        }
}

void AudioMixer::stopLoop(LoopId id) {
    if (id == 0) return;
    for (auto it = voices_.begin(); it != voices_.end(); ++it)
        if (it->loop == id) {
            // Saved before the erase invalidates the iterator. Rebalancing has to follow the
            // erase, or the stopped loop would still fill its slot.
            BankSound* s = it->sound;
            release(*it);
            voices_.erase(it);
            rebalanceLoops(s);
            return;
        }
}

bool AudioMixer::loopPlaying(LoopId id) const {
    return id != 0 &&
           std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.loop == id; });
}

void AudioMixer::playMusic(std::string_view sound) {
    if (sound == musicName_) return;
    // A hard stop cuts the waveform mid-swing (a click): the track playing fades out instead.
    bool crossing = false;
    for (auto& v : voices_)
        if (v.music) {
            v.fadingOut = true;
            crossing = true;
        }
    musicName_.clear();
    BankSound* s = lookup(sound);
    if (!s) return;
    musicName_ = std::string(sound);
    record(sound);
    // Switched back before it faded away: the same voice fades in again from where it is.
    for (auto& v : voices_)
        if (v.music && v.sound == s) {
            v.fadingOut = false;
            return;
        }
    Voice v;
    v.sound = s;
    v.music = true;
    v.started = now();
    if (auto it = musicLeftAt_.find(sound); it != musicLeftAt_.end()) v.offset = it->second;
    // Only a track starting from its top on silence starts at full volume: resumed mid-way or
    // under another track, it fades in.
    v.fade = crossing || v.offset > 0.0 ? 0.0f : 1.0f;
    voices_.push_back(v);
    startDevice(voices_.back());
}

void AudioMixer::advanceFades() {
    const float step = world().time().unscaledDeltaTime() / kMusicFade;
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->music && it->fadingOut) {
            it->fade -= step;
            if (it->fade <= 0.0f) {
                musicLeftAt_[it->sound->def.name] = positionOf(*it);
                release(*it);
                it = voices_.erase(it);
                continue;
            }
        } else if (it->music) {
            it->fade = std::min(1.0f, it->fade + step);
        }
        ++it;
    }
}

void AudioMixer::stopAll() {
    for (auto& v : voices_) release(v);
    voices_.clear();
    ducks_.clear();
    musicName_.clear();
    musicLeftAt_.clear();
}

int AudioMixer::voiceCount(std::string_view sound) const {
    int n = 0;
    for (const auto& v : voices_)
        if (v.sound->def.name == sound && v.audible && !ended(v)) ++n;
    return n;
}

void AudioMixer::lateUpdate(float) {
    if (!deviceReady_) startWhenReady();
    if (preparing_) preparing_ = SoundBank::instance().prepareNext();
    advanceFades();
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (ended(*it)) {
            release(*it);
            it = voices_.erase(it);
        } else {
            applyGain(*it);
            ++it;
        }
    }
}

void AudioMixer::sceneUnloading() {
    // Everything of the scene stops, but for the one-shots meant to outlast it.
    std::vector<Voice> keep;
    for (auto& v : voices_) {
        if (v.loop == 0 && !v.music && v.sound->def.acrossScenes && !ended(v))
            keep.push_back(v);
        else
            release(v);
    }
    voices_ = std::move(keep);
    ducks_.clear();
    musicName_.clear();
    musicLeftAt_.clear();
}

}  // namespace engine
