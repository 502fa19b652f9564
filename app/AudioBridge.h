// Sound for a run: the World's mixer on the process's audio device and, with
// --audio-out, the loopback mix pulled after every simulated frame and appended to
// a WAV file (app/WavStream.h), so the file is in step with the frames and the
// recording never sits whole in memory.
#pragma once

#include "app/WavStream.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
class World;
}

namespace app {

// A file the run uses, by what it is for ("the store file") and its path.
using RunFile = std::pair<std::string, std::string>;

class AudioBridge {
  public:
    // Chooses the loopback device when 'wavFile' is set; a headless run without one opens
    // no device at all. Call before the World is made.
    AudioBridge(std::string wavFile, bool headless);
    // Before the run: refuses a recording that would overwrite one of 'runFiles' (the same file
    // by identity, however it is spelt) or a file inside 'contentRoot', and creates the file.
    // False with a one-line 'error' when either fails.
    bool open(const std::vector<RunFile>& runFiles, const std::string& contentRoot, std::string& error);
    // Starts the World's mixer (opening the device, or saying once that there is none).
    void start(engine::World& world);
    // After a frame of dt seconds: renders that much of the mix when recording.
    void afterFrame(float dt);
    // Completes the recording; false with 'error' when it could not all be written.
    bool finish(std::string& error);

  private:
    std::string file_;
    WavStream wav_;
    std::vector<float> frame_;  // one frame's interleaved stereo, reused
    double due_ = 0.0;          // frames of audio the simulated time has reached
    size_t rendered_ = 0;       // frames rendered
};

}  // namespace app
