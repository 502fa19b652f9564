// Sound for a run: the World's mixer on the process's audio device and, with
// --audio-out, the loopback mix pulled after every simulated frame and written to
// a WAV file at the end, so the file is in step with the frames.
#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

class AudioBridge {
  public:
    // Chooses the loopback device when 'wavFile' is set; a headless run without one opens
    // no device at all. Call before the World is made.
    AudioBridge(std::string wavFile, bool headless);
    // Starts the World's mixer (opening the device, or saying once that there is none).
    void start(engine::World& world);
    // After a frame of dt seconds: renders that much of the mix when recording.
    void afterFrame(float dt);
    // Writes the recording; false with 'error' when it cannot be written.
    bool finish(std::string& error);

  private:
    std::string file_;
    std::vector<float> samples_;  // interleaved stereo
    double due_ = 0.0;            // frames of audio the simulated time has reached
    size_t rendered_ = 0;         // frames rendered
};

}  // namespace app
