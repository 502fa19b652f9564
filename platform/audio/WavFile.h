// 16-bit PCM WAV files: written by headless runs (--audio-out), read by tests.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct WavData {
    int channels = 2;
    int sampleRate = 48000;
    std::vector<float> samples;  // interleaved, -1..1
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Writes samples (clamped to full scale) as 16-bit PCM; false with 'error' on failure.
bool writeWav(const std::string& path, const WavData& wav, std::string& error);
// Reads a 16-bit PCM WAV file; false with 'error' for anything else.
bool readWav(const std::string& path, WavData& out, std::string& error);

}  // namespace engine
