// A small data-driven synthesiser: a sound is a list of layers (oscillators or
// noise with envelopes, filters, pitch sweeps, vibrato, tremolo, FM and drive),
// mixed and rendered into mono float samples. Sounds come from JSON:
//
//   { "bus": "effects", "loop": false, "peak": 0.5, "maxVoices": 3, "length": 0.4, "tempo": 120,
//     "acrossScenes": false, "restart": true,
//     "layers": [
//       { "wave": "square", "freq": 988, "freqEnd": 1319, "sweepTime": 0.08,
//         "attack": 0.002, "decay": 0.1, "sustain": 0.6, "release": 0.2, "start": 0, "length": 0.2,
//         "filter": { "type": "lowpass", "cutoff": 6000, "cutoffEnd": 2000, "q": 0.7 },
//         "gain": 1, "duty": 0.5, "drive": 0, "seed": 1,
//         "vibrato": { "rate": 6, "depth": 0.01 }, "tremolo": { "rate": 8, "depth": 0.5 },
//         "fm": { "ratio": 1.41, "index": 3, "indexEnd": 0 } },
//       { "wave": "triangle", "notes": [[0, 1, 45], [1, 0.5, 52]] } ] }
//
// Waves: sine, square, saw, triangle, noise. A layer plays one note (freq, start,
// length) or a list of notes [beat, beats, midi] timed at "tempo" beats a minute
// (default 60: beats are seconds); one note without a length lasts to the end of
// the sound. Each note runs the envelope: attack to 1, decay to sustain (both eased,
// so no corner clicks), held until the note's length ends, then the release; the pitch sweep
// (freqEnd, or "sweep" as a ratio) runs per note over sweepTime (default the note's
// length). The filter's cutoff sweeps over the whole sound. "length" of the sound
// defaults to the end of its last release. A looped sound wraps: notes that ring
// past the end sound at the start, steady tones are tuned to whole cycles of the
// loop, so it repeats without a click. The mix is scaled so its peak is "peak".
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class AudioBus { Effects, Music };

struct SynthLayer {
    enum class Wave { Sine, Square, Saw, Triangle, Noise };
    enum class Filter { None, Lowpass, Highpass, Bandpass };
    struct Note {
        float at = 0.0f;      // seconds from the sound's start
        float length = 0.0f;  // seconds the note is held (its release follows)
        float freq = 440.0f;  // Hz
    };
    Wave wave = Wave::Sine;
    std::vector<Note> notes;
    float gain = 1.0f;
    float attack = 0.005f, decay = 0.0f, sustain = 1.0f, release = 0.05f;  // seconds; sustain 0..1
    float sweep = 1.0f;      // frequency ratio reached at the end of sweepTime
    float sweepTime = 0.0f;  // seconds; 0: the note's length
    float duty = 0.5f;       // square
    float drive = 0.0f;      // tanh saturation amount (0: clean)
    Filter filter = Filter::None;
    float cutoff = 1000.0f, cutoffEnd = 0.0f, q = 0.707f;      // cutoffEnd 0: no sweep
    float vibratoRate = 0.0f, vibratoDepth = 0.0f;             // depth: share of the frequency
    float tremoloRate = 0.0f, tremoloDepth = 0.0f;             // depth: share of the gain
    float fmRatio = 0.0f, fmIndex = 0.0f, fmIndexEnd = -1.0f;  // ratio 0: no FM; indexEnd < 0: steady
    unsigned seed = 1;
};

struct SynthSound {
    std::string name;
    AudioBus bus = AudioBus::Effects;
    bool loop = false;
    float peak = 0.5f;    // peak of the rendered mix, 0..1
    int maxVoices = 4;    // voices of this sound that may sound at once
    float length = 0.0f;  // seconds; 0: up to the end of the last release
    // A one-shot that sounds on when its scene is left (the click of a button that loads one).
    bool acrossScenes = false;
    // A one-shot played at its cap restarts its oldest voice; with restart false the new play is
    // dropped and the voices play through (a cue that a hook fires again while it sounds).
    bool restart = true;
    // While this one-shot plays, the loops of the sounds named in "ducks" are held at
    // duckGain for duckTime seconds from each play, then come back over the mixer's
    // release: a crunch is heard over the grinding that leads up to it.
    std::vector<std::string> ducks;
    float duckGain = 1.0f;  // 0..1
    float duckTime = 0.0f;  // seconds
    std::vector<SynthLayer> layers;

    // Seconds the rendered sound lasts (the loop length for a looped sound).
    float duration() const;
};

// Parses a sound file's text; on failure returns false with a one-line 'error'.
bool parseSynthSound(const std::string& text, SynthSound& out, std::string& error);
// Renders the sound into mono samples at 'sampleRate' (duration * rate samples).
std::vector<float> renderSynthSound(const SynthSound& sound, int sampleRate);

}  // namespace engine
