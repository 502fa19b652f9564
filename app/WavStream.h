// The --audio-out file, written as the sound is made: 16-bit PCM WAV, appended frame by frame
// and never held whole in memory. The header's sizes are rewritten after every second of sound
// and at the end, so the file is a valid WAV at any time. A write that fails (a full disk, a
// file size limit, the format's 4 GB) ends the recording: the file is cut back to its last
// whole sample frame, its header says exactly what is there, and the error is kept for the end
// of the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

class WavStream {
  public:
    WavStream() = default;
    ~WavStream();
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;

    // Creates (or empties) the file and writes its header; false with 'error' when it cannot.
    bool open(const std::string& path, int channels, int sampleRate, std::string& error);
    // Appends interleaved samples (-1..1, clamped). Once a write has failed, nothing more is written.
    void write(const float* samples, size_t count);
    // The final header; false with the first failure's 'error'.
    bool finish(std::string& error);

    uint64_t dataBytes() const { return dataBytes_; }

  private:
    bool writeHeader();
    void fail(const std::string& why);

    int fd_ = -1;
    std::string path_;
    int channels_ = 2;
    int sampleRate_ = 48000;
    uint64_t dataBytes_ = 0;    // sample bytes on disk after the header
    uint64_t sinceHeader_ = 0;  // sample bytes written since the header was last rewritten
    std::string error_;
    std::vector<unsigned char> buf_;
};

}  // namespace app
