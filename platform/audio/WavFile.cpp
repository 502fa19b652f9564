#include "platform/audio/WavFile.h"

#include "platform/math/IntCast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

// Low byte first, as WAV requires, whatever the host's byte order: 0x1234 becomes 34 12.
void put16(std::string& b, uint16_t v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
uint32_t get32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t get16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

bool writeWav(const std::string& path, const WavData& wav, std::string& error) {
    if (wav.channels < 1 || wav.channels > 8 || wav.sampleRate < 1) {
        error = "bad WAV format";
        return false;
    }
    const uint64_t dataBytes = wav.samples.size() * 2;
    if (dataBytes > 0xFFFFFFF0u - 36) {
        error = "too much audio for one WAV file";
        return false;
    }
    std::string b;
    b.reserve(44 + dataBytes);
    b += "RIFF";
    put32(b, static_cast<uint32_t>(36 + dataBytes));
    b += "WAVEfmt ";
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, static_cast<uint16_t>(wav.channels));
    put32(b, static_cast<uint32_t>(wav.sampleRate));
    put32(b, static_cast<uint32_t>(wav.sampleRate * wav.channels * 2));
    put16(b, static_cast<uint16_t>(wav.channels * 2));
    put16(b, 16);
    b += "data";
    put32(b, static_cast<uint32_t>(dataBytes));
    for (float s : wav.samples) {
        const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        put16(b, static_cast<uint16_t>(mathf::clampCast<int16_t>(std::rint(c * 32767.0f))));
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f || !f.write(b.data(), static_cast<std::streamsize>(b.size()))) {
        error = "cannot write the WAV file \"" + path + "\"";
        return false;
    }
    return true;
}

bool readWav(const std::string& path, WavData& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    // A file that failed to open has its fail bit set without end-of-file, so it stops here.
    if (!f.good() && !f.eof()) {
        error = "cannot read \"" + path + "\"";
        return false;
    }
    if (b.size() < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        error = "\"" + path + "\" is not a WAV file";
        return false;
    }
    bool haveFmt = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t size = get32(p + at + 4);
        const size_t body = at + 8;
        // Subtracting from the file size can't wrap, since the loop condition keeps body within
        // it. A chunk cut short ends the walk and leads to the final error.
        if (size > b.size() - body) break;
        if (std::memcmp(p + at, "fmt ", 4) == 0 && size >= 16) {
            if (get16(p + body) != 1 || get16(p + body + 14) != 16) {
                error = "\"" + path + "\" is not 16-bit PCM";
                return false;
            }
            out.channels = get16(p + body + 2);
            out.sampleRate = static_cast<int>(get32(p + body + 4));
            // Sample data is accepted only after a format with at least one channel; an earlier
            // data chunk is skipped.
            haveFmt = out.channels > 0;
        } else if (std::memcmp(p + at, "data", 4) == 0 && haveFmt) {
            out.samples.resize(size / 2);
            for (size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = static_cast<float>(static_cast<int16_t>(get16(p + body + 2 * i))) / 32767.0f;
            return true;
        }
        // Chunks are padded to an even length: a size of 5 advances by 6.
        at = body + size + (size & 1);
    }
    error = "\"" + path + "\" has no fmt and data chunks";
    return false;
}

}  // namespace engine
