#include "app/AudioBridge.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/WavFile.h"
#include "platform/core/World.h"
#include "platform/math/IntCast.h"

#include <cmath>

namespace app {

namespace {
constexpr int kRate = 48000;
}

AudioBridge::AudioBridge(std::string wavFile, bool headless) : file_(std::move(wavFile)) {
    if (!file_.empty())
        engine::AudioDevice::instance().useLoopback(kRate);
    else if (headless)
        engine::AudioDevice::instance().stayClosed();
}

void AudioBridge::start(engine::World& world) {
    world.system<engine::AudioMixer>();
}

void AudioBridge::afterFrame(float dt) {
    if (file_.empty()) return;
    engine::AudioDevice& dev = engine::AudioDevice::instance();
    due_ += static_cast<double>(dt) * dev.sampleRate();
    // Whole frames of audio up to the simulated time; the fraction carries to the next frame.
    const size_t upTo = engine::mathf::clampCast<size_t>(std::floor(due_ + 1e-6));
    if (upTo <= rendered_) return;
    const size_t n = upTo - rendered_;
    const size_t at = samples_.size();
    samples_.resize(at + 2 * n);
    dev.render(samples_.data() + at, static_cast<int>(n));
    rendered_ = upTo;
}

bool AudioBridge::finish(std::string& error) {
    if (file_.empty()) return true;
    engine::WavData wav;
    wav.channels = 2;
    wav.sampleRate = engine::AudioDevice::instance().sampleRate();
    wav.samples = std::move(samples_);
    return engine::writeWav(file_, wav, error);
}

}  // namespace app
