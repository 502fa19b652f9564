#include "app/WavStream.h"

#include "platform/math/IntCast.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace app {

namespace {

constexpr uint64_t kHeaderBytes = 44;
// The RIFF sizes are 32-bit: the data chunk stops short of 4 GB.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFF0u - 36;

void put16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v & 0xff);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
}

std::string systemError() {
    return std::strerror(errno);
}

}  // namespace

WavStream::~WavStream() {
    std::string ignored;
    finish(ignored);
}

bool WavStream::open(const std::string& path, int channels, int sampleRate, std::string& error) {
    if (channels < 1 || channels > 8 || sampleRate < 1) {
        error = "bad WAV format for \"" + path + "\"";
        return false;
    }
    // A file size limit is a write that fails, not a reason to end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    path_ = path;
    channels_ = channels;
    sampleRate_ = sampleRate;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = "cannot write the sound file \"" + path + "\": " + systemError();
        return false;
    }
    if (!writeHeader()) {
        error = "cannot write the sound file \"" + path + "\": " + systemError();
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

bool WavStream::writeHeader() {
    unsigned char h[kHeaderBytes];
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, static_cast<uint32_t>(36 + dataBytes_));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, static_cast<uint16_t>(channels_));
    put32(h + 24, static_cast<uint32_t>(sampleRate_));
    put32(h + 28, static_cast<uint32_t>(sampleRate_ * channels_ * 2));
    put16(h + 32, static_cast<uint16_t>(channels_ * 2));
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, static_cast<uint32_t>(dataBytes_));
    sinceHeader_ = 0;
    return ::pwrite(fd_, h, sizeof h, 0) == static_cast<ssize_t>(sizeof h);
}

void WavStream::fail(const std::string& why) {
    error_ = "cannot write the sound file \"" + path_ + "\": " + why;
    // Cut back to whole sample frames and say so in the header (both fit where the data was).
    const uint64_t frameBytes = static_cast<uint64_t>(channels_) * 2;
    dataBytes_ -= dataBytes_ % frameBytes;
    if (::ftruncate(fd_, static_cast<off_t>(kHeaderBytes + dataBytes_)) != 0) {
        // A device (/dev/full) cannot be cut; the header below still tells the truth.
    }
    writeHeader();
}

void WavStream::write(const float* samples, size_t count) {
    if (fd_ < 0 || !error_.empty() || count == 0) return;
    buf_.resize(count * 2);
    for (size_t i = 0; i < count; ++i) {
        const float s = samples[i];
        const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        put16(buf_.data() + 2 * i,
              static_cast<uint16_t>(engine::mathf::clampCast<int16_t>(std::rint(c * 32767.0f))));
    }
    size_t bytes = buf_.size();
    const bool full = dataBytes_ + bytes > kMaxDataBytes;
    if (full) bytes = static_cast<size_t>(kMaxDataBytes - dataBytes_);
    size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::pwrite(fd_, buf_.data() + done, bytes - done,
                                   static_cast<off_t>(kHeaderBytes + dataBytes_ + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            dataBytes_ += done;
            fail(n < 0 ? systemError() : "no more room");
            return;
        }
        done += static_cast<size_t>(n);
    }
    dataBytes_ += done;
    sinceHeader_ += done;
    if (full) {
        fail("the recording reached the 4 GB a WAV file can hold");
        return;
    }
    // Every second of sound the header catches up with the data.
    if (sinceHeader_ >= static_cast<uint64_t>(sampleRate_) * static_cast<uint64_t>(channels_) * 2 &&
        !writeHeader())
        fail(systemError());
}

bool WavStream::finish(std::string& error) {
    if (fd_ >= 0) {
        if (error_.empty() && !writeHeader()) fail(systemError());
        if (::close(fd_) != 0 && error_.empty())
            error_ = "cannot write the sound file \"" + path_ + "\": " + systemError();
        fd_ = -1;
    }
    if (error_.empty()) return true;
    error = error_;
    return false;
}

}  // namespace app
