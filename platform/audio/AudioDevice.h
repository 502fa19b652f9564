// The process's one audio output, on OpenAL (OpenAL Soft natively, emscripten's
// OpenAL in the browser). Buffers and voices are plain ids; no OpenAL type is
// visible outside AudioDevice.cpp.
//
// The device opens on first use: a playback device, or with useLoopback() (chosen
// before that first use) OpenAL Soft's loopback device, whose mix is pulled with
// render() in step with simulated frames (headless --audio-out, tests). With no
// playback device (none present, SDL_AUDIODRIVER=dummy, ALSOFT_DRIVERS=null) it
// stays closed, says so once in the log, and every call is a silent no-op. In the
// browser a playback device opens only once the player has touched the page (its
// autoplay rule); before that open() is false and tried again at the next call.
#pragma once

#include <vector>

namespace engine {

class AudioDevice {
  public:
    static AudioDevice& instance();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Renders through a loopback device at 'sampleRate' (stereo float) instead of a
    // playback device. False when a playback device is already open.
    bool useLoopback(int sampleRate = 48000);
    // Never opens a device in this process (headless runs that record no sound).
    void stayClosed();
    // Opens the device if not yet tried; true when sound is produced (played or rendered).
    bool open();
    bool available() const { return available_; }
    bool loopback() const { return loopback_; }
    int sampleRate() const { return sampleRate_; }

    // Loopback only: mixes 'frames' stereo frames into out (2 * frames floats, interleaved).
    void render(float* out, int frames);

    // A buffer of mono float samples; -1 when the device is not available.
    int createBuffer(const std::vector<float>& samples, int rate);
    // A voice (an OpenAL source) playing 'buffer' from 'offset' seconds into it (0: its start);
    // -1 when none is free.
    int startVoice(int buffer, bool loop, float gain, float pitch, float offset = 0.0f);
    void setVoice(int voice, float gain, float pitch);
    void stopVoice(int voice);
    // False once a one-shot voice has played to its end (or was stopped).
    bool voicePlaying(int voice) const;
    // Voices the device can hold at once.
    static constexpr int kMaxVoices = 64;

  private:
    AudioDevice() = default;
    struct Impl;
    Impl* impl_ = nullptr;
    bool tried_ = false;
    bool available_ = false;
    bool loopback_ = false;
    int sampleRate_ = 48000;
};

}  // namespace engine
