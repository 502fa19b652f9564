#include "platform/audio/AudioDevice.h"

#include "platform/core/Log.h"
#include "platform/math/IntCast.h"

#include <AL/al.h>
#include <AL/alc.h>
// The browser's OpenAL (emscripten's, on Web Audio) has no extensions header and no loopback
// device: there a headless run cannot render its sound.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define SD_AL_LOOPBACK 1
#endif
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {
// The body is JavaScript, which the formatter would break.
// clang-format off
EM_JS(int, sd_page_activated, (), {
    return typeof navigator === 'undefined' || !navigator.userActivation || navigator.userActivation.hasBeenActive ? 1 : 0;
});
// clang-format on
}  // namespace
#endif

struct AudioDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
#ifdef SD_AL_LOOPBACK
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
#endif
    // Entries are only ever appended, so an index handed out by createBuffer stays valid as long
    // as the device lives.
    std::vector<ALuint> buffers;
    std::vector<ALuint> sources;
    // One flag per source, at the same index as in sources.
    std::vector<bool> busy;
};

namespace {

bool envIs(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

AudioDevice& AudioDevice::instance() {
    static AudioDevice device;
    return device;
}

AudioDevice::~AudioDevice() {
    if (!impl_) return;
    if (impl_->context) {
        // Sources go first, since OpenAL refuses to delete a buffer still attached to a source.
        // The context must be released as current before it is destroyed, and the device is closed
        // last.
        if (!impl_->sources.empty())
            alDeleteSources(static_cast<ALsizei>(impl_->sources.size()), impl_->sources.data());
        if (!impl_->buffers.empty())
            alDeleteBuffers(static_cast<ALsizei>(impl_->buffers.size()), impl_->buffers.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(impl_->context);
    }
    if (impl_->device) alcCloseDevice(impl_->device);
    delete impl_;
}

bool AudioDevice::useLoopback(int sampleRate) {
    if (tried_ && available_ && !loopback_) return false;
    // Once an attempt was made the mode is fixed, so this only confirms a loopback choice already
    // made at the same rate. It says nothing about whether that attempt succeeded.
    if (tried_ && loopback_ && sampleRate == sampleRate_) return true;
    if (tried_) return false;
    loopback_ = true;
    // Out-of-range rates are pulled to the nearest limit: 4000 becomes 8000.
    sampleRate_ = std::clamp(sampleRate, 8000, 192000);
    return true;
}

void AudioDevice::stayClosed() {
    // Marks the attempt as made without making it, so a later open returns at once with no device.
    // After a real attempt this changes nothing.
    if (!tried_) tried_ = true;
}

bool AudioDevice::open() {
    if (tried_) return available_;
#ifdef __EMSCRIPTEN__
    // A page may start sound only once the player has touched it: an audio context made
    // before starts suspended, with a warning on the console. Until then it is not yet tried.
    if (!loopback_ && !sd_page_activated()) return false;
#endif
    tried_ = true;
    auto silent = [](const std::string& why) {
        log::info("audio: ", why, "; the game plays on without sound");
        return false;
    };
    impl_ = new Impl;
    if (loopback_) {
#ifndef SD_AL_LOOPBACK
        return silent("no loopback device in this build");
#else
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
            return silent("no loopback device (ALC_SOFT_loopback)");
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        impl_->renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!openLoopback || !impl_->renderSamples) return silent("no loopback device (ALC_SOFT_loopback)");
        impl_->device = openLoopback(nullptr);
        if (!impl_->device) return silent("the loopback device did not open");
        // Stereo float at a fixed rate; no HRTF, and the limiter keeps a busy mix under full scale.
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                                ALC_STEREO_SOFT,
                                ALC_FORMAT_TYPE_SOFT,
                                ALC_FLOAT_SOFT,
                                ALC_FREQUENCY,
                                sampleRate_,
                                ALC_HRTF_SOFT,
                                ALC_FALSE,
                                ALC_OUTPUT_LIMITER_SOFT,
                                ALC_TRUE,
                                0};
        impl_->context = alcCreateContext(impl_->device, attrs);
#endif
    } else {
        if (envIs("SDL_AUDIODRIVER", "dummy") || envIs("ALSOFT_DRIVERS", "null"))
            return silent("no audio device (audio driver set to none)");
        impl_->device = alcOpenDevice(nullptr);
        if (!impl_->device) return silent("no audio device");
        impl_->context = alcCreateContext(impl_->device, nullptr);
        ALCint rate = 0;
        alcGetIntegerv(impl_->device, ALC_FREQUENCY, 1, &rate);
        if (rate > 0) sampleRate_ = rate;
    }
    if (!impl_->context || !alcMakeContextCurrent(impl_->context))
        return silent("the audio context did not open");
    // Every voice is heard at the listener's place: no distance attenuation.
    alDistanceModel(AL_NONE);
    impl_->sources.resize(kMaxVoices);
    alGenSources(kMaxVoices, impl_->sources.data());
    if (alGetError() != AL_NO_ERROR) {
        impl_->sources.clear();
        return silent("no audio voices could be made");
    }
    impl_->busy.assign(kMaxVoices, false);
    for (ALuint s : impl_->sources) alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    available_ = true;
    log::info("audio: ", loopback_ ? "loopback" : "playback", " device open at ", sampleRate_, " Hz");
    return true;
}

void AudioDevice::render(float* out, int frames) {
    if (frames <= 0) return;
    if (!available_ || !loopback_) {
        std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
        return;
    }
#ifdef SD_AL_LOOPBACK
    impl_->renderSamples(impl_->device, out, frames);
#endif
}

int AudioDevice::createBuffer(const std::vector<float>& samples, int rate) {
    if (!available_ || samples.empty()) return -1;
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = mathf::clampCast<int16_t>(std::rint(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        return -1;
    }
    impl_->buffers.push_back(b);
    return static_cast<int>(impl_->buffers.size()) - 1;
}

int AudioDevice::startVoice(int buffer, bool loop, float gain, float pitch, float offset) {
    if (!available_ || buffer < 0 || buffer >= static_cast<int>(impl_->buffers.size())) return -1;
    for (int v = 0; v < kMaxVoices; ++v) {
        // A voice is free once its owner stopped it, not when its sound ran out: the owner still holds its
        // id.
        if (impl_->busy[v]) continue;
        const ALuint s = impl_->sources[v];
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(impl_->buffers[buffer]));
        alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        impl_->busy[v] = true;
        setVoice(v, gain, pitch);
        // An offset set on a rewound (initial) source is where its next play starts; a stopped
        // source would start from the top again in the browser's OpenAL.
        if (std::isfinite(offset) && offset > 0.0f) {
            alSourceRewind(s);
            alSourcef(s, AL_SEC_OFFSET, offset);
        }
        alSourcePlay(s);
        return v;
    }
    return -1;
}

void AudioDevice::setVoice(int voice, float gain, float pitch) {
    if (!available_ || voice < 0 || voice >= kMaxVoices) return;
    const ALuint s = impl_->sources[voice];
    // A NaN or infinite gain turns into silence, while such a pitch falls back to normal speed.
    // Finite values are clamped, so a pitch of 3.0 plays at 2.0.
    alSourcef(s, AL_GAIN, std::clamp(finiteOr(gain, 0.0f), 0.0f, 1.0f));
    // The range every OpenAL implementation accepts.
    alSourcef(s, AL_PITCH, std::clamp(finiteOr(pitch, 1.0f), 0.5f, 2.0f));
}

void AudioDevice::stopVoice(int voice) {
    if (!available_ || voice < 0 || voice >= kMaxVoices) return;
    alSourceStop(impl_->sources[voice]);
    // From here startVoice may hand the same index to another caller, so the old owner must forget
    // it.
    impl_->busy[voice] = false;
}

bool AudioDevice::voicePlaying(int voice) const {
    if (!available_ || voice < 0 || voice >= kMaxVoices || !impl_->busy[voice]) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(impl_->sources[voice], AL_SOURCE_STATE, &state);
    // False once a sound that does not loop has run out, although its voice stays taken until
    // stopVoice.
    return state == AL_PLAYING || state == AL_INITIAL;
}

}  // namespace engine
