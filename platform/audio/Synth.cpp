#include "platform/audio/Synth.h"

#include "platform/math/IntCast.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {

namespace {

using Json = nlohmann::json;
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;

// Collects the first error and ignores later ones, so callers can make a run of reads and test
// ok() once at the end. A value that is absent or rejected leaves its target at the default.
struct Parser {
    std::string error;
    bool ok() const { return error.empty(); }
    void fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
    }
    void keys(const Json& j, const std::string& where, const std::set<std::string>& allowed) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!allowed.count(it.key())) fail(where, "unknown key \"" + it.key() + "\"");
    }
    // Reads an optional finite number within [lo, hi].
    void number(const Json& j, const char* key, float& out, const std::string& where, float lo, float hi) {
        if (!j.contains(key)) return;
        const Json& v = j[key];
        if (!v.is_number()) return fail(where, std::string("\"") + key + "\" must be a number");
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi)
            return fail(where, std::string("\"") + key + "\" must be between " + std::to_string(lo) +
                                   " and " + std::to_string(hi));
        out = static_cast<float>(d);
    }
};

// Equal temperament around note 69 at 440 Hz: 81 gives 880 and 60 gives about 261.6.
float midiToHz(double midi) {
    return static_cast<float>(440.0 * std::pow(2.0, (midi - 69.0) / 12.0));
}

bool parseWave(const std::string& s, SynthLayer::Wave& w) {
    using W = SynthLayer::Wave;
    static const std::pair<const char*, W> names[] = {{"sine", W::Sine},
                                                      {"square", W::Square},
                                                      {"saw", W::Saw},
                                                      {"triangle", W::Triangle},
                                                      {"noise", W::Noise}};
    for (const auto& [n, v] : names)
        if (s == n) {
            w = v;
            return true;
        }
    return false;
}

void parseLayer(const Json& j, SynthLayer& l, float beat, float soundLength, Parser& p,
                const std::string& where) {
    if (!j.is_object()) return p.fail(where, "a layer must be an object");
    p.keys(j, where, {"wave",  "freq",   "freqEnd", "note",    "notes",   "sweep",   "sweepTime",
                      "start", "length", "gain",    "attack",  "decay",   "sustain", "release",
                      "duty",  "drive",  "filter",  "vibrato", "tremolo", "fm",      "seed"});
    if (j.contains("wave")) {
        if (!j["wave"].is_string() || !parseWave(j["wave"].get<std::string>(), l.wave))
            return p.fail(where, "\"wave\" must be sine, square, saw, triangle or noise");
    }
    constexpr float kBig = 1e5f;
    p.number(j, "gain", l.gain, where, 0, 16);
    p.number(j, "attack", l.attack, where, 0, 60);
    p.number(j, "decay", l.decay, where, 0, 60);
    p.number(j, "sustain", l.sustain, where, 0, 1);
    p.number(j, "release", l.release, where, 0, 60);
    p.number(j, "sweep", l.sweep, where, 0.01f, 100);
    p.number(j, "sweepTime", l.sweepTime, where, 0, 60);
    p.number(j, "duty", l.duty, where, 0.01f, 0.99f);
    p.number(j, "drive", l.drive, where, 0, 100);
    float seed = 1;
    p.number(j, "seed", seed, where, 0, 1e6f);
    l.seed = mathf::clampCast<unsigned>(seed) * 2654435761u + 1u;
    if (j.contains("notes")) {
        if (j.contains("freq") || j.contains("note"))
            return p.fail(where, "a layer has either \"notes\" or one \"freq\"/\"note\"");
        if (!j["notes"].is_array()) return p.fail(where, "\"notes\" must be a list of [beat, beats, midi]");
        for (const Json& n : j["notes"]) {
            if (!n.is_array() || n.size() != 3 || !n[0].is_number() || !n[1].is_number() || !n[2].is_number())
                return p.fail(where, "a note is [beat, beats, midi]");
            const double at = n[0].get<double>(), len = n[1].get<double>(), midi = n[2].get<double>();
            if (!(at >= 0 && at < kBig && len > 0 && len < kBig && midi >= 0 && midi <= 127))
                return p.fail(where, "a note needs beat >= 0, beats > 0 and midi 0..127");
            l.notes.push_back(
                {static_cast<float>(at * beat), static_cast<float>(len * beat), midiToHz(midi)});
        }
    } else {
        SynthLayer::Note n;
        float midi = -1;
        p.number(j, "note", midi, where, 0, 127);
        if (midi >= 0) n.freq = midiToHz(midi);
        p.number(j, "freq", n.freq, where, 1, 20000);
        p.number(j, "start", n.at, where, 0, 600);
        // Without a length a note lasts to the end of the sound (a loop's steady tone).
        n.length = soundLength > n.at ? soundLength - n.at : 0.1f;
        p.number(j, "length", n.length, where, 0.0001f, 600);
        float freqEnd = 0;
        p.number(j, "freqEnd", freqEnd, where, 1, 20000);
        if (freqEnd > 0) l.sweep = freqEnd / n.freq;
        l.notes.push_back(n);
    }
    if (j.contains("filter")) {
        const Json& f = j["filter"];
        const std::string fw = where + ".filter";
        if (!f.is_object() || !f.contains("type") || !f["type"].is_string())
            return p.fail(fw, "expected { \"type\": lowpass|highpass|bandpass, \"cutoff\": Hz }");
        p.keys(f, fw, {"type", "cutoff", "cutoffEnd", "q"});
        const std::string t = f["type"].get<std::string>();
        if (t == "lowpass")
            l.filter = SynthLayer::Filter::Lowpass;
        else if (t == "highpass")
            l.filter = SynthLayer::Filter::Highpass;
        else if (t == "bandpass")
            l.filter = SynthLayer::Filter::Bandpass;
        else
            return p.fail(fw, "\"type\" must be lowpass, highpass or bandpass");
        p.number(f, "cutoff", l.cutoff, fw, 10, 20000);
        p.number(f, "cutoffEnd", l.cutoffEnd, fw, 10, 20000);
        p.number(f, "q", l.q, fw, 0.1f, 30);
    }
    auto lfo = [&](const char* key, float& rate, float& depth) {
        if (!j.contains(key)) return;
        const Json& o = j[key];
        const std::string w = where + "." + key;
        if (!o.is_object()) return p.fail(w, "expected { \"rate\": Hz, \"depth\": share }");
        p.keys(o, w, {"rate", "depth"});
        p.number(o, "rate", rate, w, 0, 200);
        p.number(o, "depth", depth, w, 0, 1);
    };
    lfo("vibrato", l.vibratoRate, l.vibratoDepth);
    lfo("tremolo", l.tremoloRate, l.tremoloDepth);
    if (j.contains("fm")) {
        const Json& o = j["fm"];
        const std::string w = where + ".fm";
        if (!o.is_object()) return p.fail(w, "expected { \"ratio\": r, \"index\": i }");
        p.keys(o, w, {"ratio", "index", "indexEnd"});
        l.fmRatio = 1;
        p.number(o, "ratio", l.fmRatio, w, 0.01f, 32);
        p.number(o, "index", l.fmIndex, w, 0, 100);
        p.number(o, "indexEnd", l.fmIndexEnd, w, 0, 100);
    }
}

// RBJ biquad, direct form I.
struct Biquad {
    // These defaults pass the input through unchanged until set() is called.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // Past inputs and outputs. set() leaves them alone, so the cutoff can move during a sound
    // without restarting the filter.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void set(SynthLayer::Filter type, double cutoff, double q, int rate) {
        // Keeps the cutoff below half the sample rate, where the formulas break down: at 22050 Hz
        // a cutoff of 20000 becomes 9922.5.
        cutoff = std::clamp(cutoff, 10.0, 0.45 * rate);
        const double w = kTwoPi * cutoff / rate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        double n0, n1, n2;
        switch (type) {
            case SynthLayer::Filter::Lowpass:
                n0 = (1 - c) / 2, n1 = 1 - c, n2 = (1 - c) / 2;
                break;
            case SynthLayer::Filter::Highpass:
                n0 = (1 + c) / 2, n1 = -(1 + c), n2 = (1 + c) / 2;
                break;
            default:  // bandpass, 0 dB peak
                n0 = alpha, n1 = 0, n2 = -alpha;
                break;
        }
        const double a0 = 1 + alpha;
        b0 = n0 / a0, b1 = n1 / a0, b2 = n2 / a0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    }
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values must be shifted before the newer ones are overwritten.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

double envelope(const SynthLayer& l, double t, double gate) {
    if (t < 0) return 0;
    // Attack and decay ease in and out (a half cosine), so neither a note's onset nor the
    // turn into its decay puts a corner in the wave: a corner is heard as a click.
    auto ease = [](double x) { return 0.5 - 0.5 * std::cos(kPi * x); };
    auto held = [&](double u) {
        if (u < l.attack) return ease(u / std::max(1e-6, static_cast<double>(l.attack)));
        u -= l.attack;
        if (u < l.decay) return 1.0 + (l.sustain - 1.0) * ease(u / l.decay);
        return static_cast<double>(l.sustain);
    };
    if (t < gate) return held(t);
    if (l.release <= 0) return 0;
    const double r = (t - gate) / l.release;
    return r >= 1 ? 0 : held(gate) * (1 - r) * (1 - r);
}

double oscillator(SynthLayer::Wave w, double phase, float duty) {
    // Phase is counted in cycles. Subtracting the floor gives 0 up to 1 even for the negative
    // phases that modulation can produce.
    const double ph = phase - std::floor(phase);
    switch (w) {
        case SynthLayer::Wave::Sine:
            return std::sin(kTwoPi * ph);
        case SynthLayer::Wave::Square:
            return ph < duty ? 1.0 : -1.0;
        case SynthLayer::Wave::Saw:
            return 2.0 * ph - 1.0;
        case SynthLayer::Wave::Triangle:
            return ph < 0.5 ? 4.0 * ph - 1.0 : 3.0 - 4.0 * ph;
        default:
            return 0.0;
    }
}

// Adds one layer's notes, offset by 'shift' seconds, into 'out' (dry: no filter, drive or gain).
void renderLayer(const SynthLayer& l, double soundLength, bool tune, double shift, int rate,
                 std::vector<double>& out) {
    uint32_t rng = l.seed ? l.seed : 1u;
    const size_t n = out.size();
    for (const auto& note : l.notes) {
        double freq = note.freq;
        // A steady tone in a loop is tuned to a whole number of cycles of the loop.
        if (tune && l.sweep == 1.0f && l.vibratoRate == 0.0f && soundLength > 0)
            freq = std::max(1.0, std::round(freq * soundLength)) / soundLength;
        const double gate = note.length;
        const double sweepTime = l.sweepTime > 0 ? l.sweepTime : gate;
        const double end = note.at + shift + gate + l.release;
        const size_t first = mathf::clampCast<size_t>((note.at + shift) * rate);
        const size_t last = std::min(n, mathf::clampCast<size_t>(std::ceil(end * rate)));
        // Saw and triangle start at a zero crossing, so a note's onset does not click.
        double phase =
            l.wave == SynthLayer::Wave::Saw ? 0.5 : (l.wave == SynthLayer::Wave::Triangle ? 0.25 : 0.0);
        double modPhase = 0;
        for (size_t i = first; i < last; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double local = t - (note.at + shift);
            const double env = envelope(l, local, gate);
            double f = freq * std::pow(static_cast<double>(l.sweep), std::min(1.0, local / sweepTime));
            if (l.vibratoDepth > 0) f *= 1.0 + l.vibratoDepth * std::sin(kTwoPi * l.vibratoRate * t);
            double v;
            if (l.wave == SynthLayer::Wave::Noise) {
                rng ^= rng << 13, rng ^= rng >> 17, rng ^= rng << 5;
                v = static_cast<double>(rng) / 2147483648.0 - 1.0;
            } else if (l.fmRatio > 0) {
                const double idx =
                    l.fmIndexEnd >= 0
                        ? l.fmIndex + (l.fmIndexEnd - l.fmIndex) * std::min(1.0, local / (gate + l.release))
                        : l.fmIndex;
                v = oscillator(l.wave, phase + idx * std::sin(kTwoPi * modPhase) / kTwoPi, l.duty);
                modPhase += f * l.fmRatio / rate;
            } else {
                v = oscillator(l.wave, phase, l.duty);
            }
            phase += f / rate;
            if (l.tremoloDepth > 0)
                v *= 1.0 - l.tremoloDepth * (0.5 + 0.5 * std::sin(kTwoPi * l.tremoloRate * t));
            out[i] += v * env;
        }
    }
}

// One layer alone into its own buffer, filtered and driven.
std::vector<double> layerSamples(const SynthLayer& l, double length, bool loop, int rate, size_t n) {
    std::vector<double> buf(n, 0.0);
    // Zero for a one-shot, which needs no tuning to a seam.
    const double loopLen = loop ? length : 0.0;
    // A loop renders two passes (notes repeated one loop later) so tails of the first wrap into the second.
    renderLayer(l, loopLen, loop, 0.0, rate, buf);
    // In a 2 s loop, a note at 1.5 lasting 1 s rings to 2.5 in the first pass, which falls in the
    // kept half. Its repeat at 3.5 is cut at 4, and the two pieces join at the seam.
    if (loop) renderLayer(l, loopLen, loop, length, rate, buf);
    Biquad bq;
    const double fEnd = l.cutoffEnd > 0 ? l.cutoffEnd : l.cutoff;
    // A loop's cutoff sweep spans one pass, so both passes follow the same path; a one-shot's
    // spans the whole buffer.
    const double span = std::max(1e-6, loop ? length : static_cast<double>(n) / rate);
    for (size_t i = 0; i < n; ++i) {
        double v = buf[i];
        if (l.filter != SynthLayer::Filter::None) {
            // Coefficients are refreshed every 32 samples to save trigonometry. Index 0 qualifies,
            // so they are set before the first run.
            if (i % 32 == 0) {
                double u = std::fmod(static_cast<double>(i) / rate, span) / span;
                // Moves by equal ratios: from 200 to 3200 Hz the midpoint is 800.
                bq.set(l.filter, l.cutoff * std::pow(fEnd / l.cutoff, u), l.q, rate);
            }
            v = bq.run(v);
        }
        // Dividing by the second tanh keeps an input of 1 at 1 while quieter parts rise: with
        // drive 1, 0.5 becomes about 0.79. Gain comes afterwards, so it does not alter the
        // distortion.
        if (l.drive > 0) v = std::tanh(v * (1.0 + l.drive)) / std::tanh(1.0 + l.drive);
        buf[i] = v * l.gain;
    }
    return buf;
}

}  // namespace

// An explicit length wins, even if it cuts notes short. Otherwise the sound lasts until the latest
// release ends, with a floor of 1 ms.
float SynthSound::duration() const {
    if (length > 0) return length;
    double end = 0;
    for (const auto& l : layers)
        for (const auto& n : l.notes) end = std::max(end, static_cast<double>(n.at + n.length + l.release));
    return static_cast<float>(std::max(end, 0.001));
}

bool parseSynthSound(const std::string& text, SynthSound& out, std::string& error) {
    out = SynthSound();
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    Parser p;
    if (!j.is_object()) {
        error = "a sound must be an object with \"layers\"";
        return false;
    }
    p.keys(
        j, "sound",
        {"bus", "loop", "peak", "maxVoices", "length", "tempo", "acrossScenes", "restart", "duck", "layers"});
    if (j.contains("bus")) {
        const std::string b = j["bus"].is_string() ? j["bus"].get<std::string>() : "";
        if (b == "effects")
            out.bus = AudioBus::Effects;
        else if (b == "music")
            out.bus = AudioBus::Music;
        else
            p.fail("sound", "\"bus\" must be effects or music");
    }
    auto flag = [&](const char* key, bool& v) {
        if (!j.contains(key)) return;
        if (!j[key].is_boolean())
            p.fail("sound", std::string("\"") + key + "\" must be true or false");
        else
            v = j[key].get<bool>();
    };
    flag("loop", out.loop);
    flag("acrossScenes", out.acrossScenes);
    flag("restart", out.restart);
    p.number(j, "peak", out.peak, "sound", 0, 1);
    if (j.contains("duck")) {
        const Json& d = j["duck"];
        if (!d.is_object() || !d.contains("sounds") || !d["sounds"].is_array() || d["sounds"].empty()) {
            p.fail("duck", "must be an object with a non-empty list \"sounds\"");
        } else {
            p.keys(d, "duck", {"sounds", "gain", "time"});
            for (const Json& n : d["sounds"]) {
                if (!n.is_string() || n.get<std::string>().empty())
                    p.fail("duck", "\"sounds\" must list sound names");
                else
                    out.ducks.push_back(n.get<std::string>());
            }
            out.duckGain = 0.3f;
            out.duckTime = 0.3f;
            p.number(d, "gain", out.duckGain, "duck", 0, 1);
            p.number(d, "time", out.duckTime, "duck", 0, 10);
        }
    }
    float voices = static_cast<float>(out.maxVoices);
    p.number(j, "maxVoices", voices, "sound", 1, 32);
    out.maxVoices = mathf::clampCast<int>(voices);
    p.number(j, "length", out.length, "sound", 0, 600);
    float tempo = 60;
    p.number(j, "tempo", tempo, "sound", 1, 1000);
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
        p.fail("sound", "\"layers\" must be a non-empty list");
    else
        for (size_t i = 0; i < j["layers"].size() && p.ok(); ++i) {
            SynthLayer l;
            parseLayer(j["layers"][i], l, 60.0f / tempo, out.length, p, "layers[" + std::to_string(i) + "]");
            out.layers.push_back(std::move(l));
        }
    if (p.ok() && out.loop && out.length <= 0) p.fail("sound", "a looped sound needs its \"length\"");
    if (p.ok() && out.loop && !out.ducks.empty()) p.fail("duck", "only a one-shot ducks other sounds");
    if (!p.ok()) {
        error = p.error;
        return false;
    }
    return true;
}

std::vector<float> renderSynthSound(const SynthSound& sound, int sampleRate) {
    const double length = sound.duration();
    const size_t n = std::max<size_t>(1, mathf::clampCast<size_t>(std::round(length * sampleRate)));
    // A loop is rendered over two passes and its second pass kept (filters settled, tails wrapped in).
    const size_t total = sound.loop ? 2 * n : n;
    std::vector<double> mix(total, 0.0);
    for (const auto& l : sound.layers) {
        std::vector<double> b = layerSamples(l, length, sound.loop, sampleRate, total);
        for (size_t i = 0; i < total; ++i) mix[i] += b[i];
    }
    const size_t from = sound.loop ? n : 0;
    double peak = 0;
    for (size_t i = from; i < total; ++i) peak = std::max(peak, std::abs(mix[i]));
    const double scale = peak > 1e-9 ? sound.peak / peak : 0.0;
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>(mix[from + i] * scale);
    // A one-shot ends at silence: a short fade keeps a cut-off tail from clicking.
    if (!sound.loop) {
        const size_t fade = std::min<size_t>(n, static_cast<size_t>(sampleRate / 200));
        for (size_t i = 0; i < fade; ++i) out[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return out;
}

}  // namespace engine
