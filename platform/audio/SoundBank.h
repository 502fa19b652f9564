// The game's sounds: every content/sounds/*.json, read once per process and
// content folder. A sound's samples are rendered by the synthesiser when it is
// first prepared (AudioMixer prepares all of them when a device is open), then
// kept as a device buffer.
#pragma once

#include "platform/audio/Synth.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct BankSound {
    SynthSound def;
    float duration = 0.0f;       // seconds
    std::vector<float> samples;  // mono, at the device's rate; empty until prepared
    int buffer = -1;             // device buffer; -1 until prepared on an open device
    bool prepared = false;
};

class SoundBank {
  public:
    using Sounds = std::map<std::string, BankSound, std::less<>>;

    static SoundBank& instance();
    // Reads every sounds/*.json under 'root' into 'out'; one error line per broken file
    // (each left out). True when there was none.
    static bool read(const std::string& root, Sounds& out, std::vector<std::string>& errors);
    // Puts the sounds of a new read in place of the ones kept (live reload). Whoever plays
    // the old ones stops first: their voices point at them. The old device buffers stay.
    void replace(Sounds sounds);
    // Reads the sound folder of the current content root (again when the root changed).
    // Broken files are logged, one line each, and left out.
    void load();
    // The named sound (file name without .json); null when there is none.
    BankSound* find(std::string_view name);
    // Renders the sound's samples and makes its device buffer, once.
    void prepare(BankSound& s);
    void prepareAll();
    // Prepares one sound not prepared yet; false once every sound is.
    bool prepareNext();
    std::vector<std::string> names() const;
    // Errors of the last load, one per broken file.
    const std::vector<std::string>& errors() const { return errors_; }

  private:
    std::string root_;
    bool loaded_ = false;
    Sounds sounds_;
    std::vector<std::string> errors_;
};

}  // namespace engine
