// The synthesiser: sound files are checked, layers render what they describe, and
// every sound the game ships parses and renders.
#include "platform/audio/SoundBank.h"
#include "platform/audio/Synth.h"
#include "platform/scene/Content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

constexpr int kRate = 48000;

std::vector<float> render(const std::string& json) {
    SynthSound s;
    std::string error;
    EXPECT_TRUE(parseSynthSound(json, s, error)) << error;
    return renderSynthSound(s, kRate);
}

// Sign changes per second over [from, to) seconds: twice the frequency of a clean tone.
double crossingsPerSecond(const std::vector<float>& v, double from, double to) {
    const size_t a = static_cast<size_t>(from * kRate),
                 b = std::min(v.size(), static_cast<size_t>(to * kRate));
    int n = 0;
    for (size_t i = a + 1; i < b; ++i)
        if ((v[i - 1] < 0) != (v[i] < 0)) ++n;
    return n / ((b - a) / static_cast<double>(kRate));
}

double peak(const std::vector<float>& v) {
    double p = 0;
    for (float x : v) p = std::max(p, static_cast<double>(std::abs(x)));
    return p;
}

// Energy of the first difference over the energy: high for bright sounds, low for dull ones.
double brightness(const std::vector<float>& v) {
    double e = 0, d = 0;
    for (size_t i = 1; i < v.size(); ++i) {
        e += v[i] * v[i];
        d += (v[i] - v[i - 1]) * (v[i] - v[i - 1]);
    }
    return d / std::max(e, 1e-12);
}

TEST(Synth, BrokenSoundFilesAreRefusedWithTheirFault) {
    struct Case {
        const char* json;
        const char* expect;
    } cases[] = {
        {"[1, 2]", "object"},
        {"{ \"layers\": [] }", "non-empty"},
        {"{ \"layers\": [ { \"wave\": \"organ\" } ] }", "wave"},
        {"{ \"layers\": [ { \"wave\": \"sine\", \"volume\": 1 } ] }", "unknown key \"volume\""},
        {"{ \"layers\": [ { \"freq\": -5 } ] }", "\"freq\" must be between"},
        {"{ \"layers\": [ { \"freq\": 440, \"notes\": [[0, 1, 60]] } ] }", "either"},
        {"{ \"layers\": [ { \"notes\": [[0, 0, 60]] } ] }", "beats > 0"},
        {"{ \"layers\": [ { \"notes\": [[0, 1]] } ] }", "[beat, beats, midi]"},
        {"{ \"loop\": true, \"layers\": [ { \"freq\": 440 } ] }", "needs its \"length\""},
        {"{ \"bus\": \"voice\", \"layers\": [ { \"freq\": 440 } ] }", "bus"},
        {"{ \"layers\": [ { \"filter\": { \"type\": \"comb\" } } ] }", "lowpass"},
        {"{ \"layers\": [ { \"tremolo\": { \"rate\": 5, \"depth\": 3 } } ] }", "\"depth\""},
        {"{ \"peak\": 2, \"layers\": [ { \"freq\": 440 } ] }", "\"peak\""},
        {"{ \"restart\": 0, \"layers\": [ { \"freq\": 440 } ] }", "\"restart\" must be true or false"},
        {"{ \"duck\": { \"sounds\": [] }, \"layers\": [ { \"freq\": 440 } ] }", "non-empty list \"sounds\""},
        {"{ \"duck\": { \"sounds\": [3] }, \"layers\": [ { \"freq\": 440 } ] }", "must list sound names"},
        {"{ \"duck\": { \"sounds\": [\"grind\"], \"gain\": 1.5 }, \"layers\": [ { \"freq\": 440 } ] }",
         "\"gain\" must be between"},
        {"{ \"duck\": { \"sounds\": [\"grind\"], \"depth\": 1 }, \"layers\": [ { \"freq\": 440 } ] }",
         "unknown key \"depth\""},
        {"{ \"loop\": true, \"length\": 1, \"duck\": { \"sounds\": [\"grind\"] }, \"layers\": [ { \"freq\": "
         "440 } ] }",
         "only a one-shot ducks"},
        {"{ \"layers\": [ { \"freq\": 440 } ] ", "JSON"},
    };
    for (const auto& c : cases) {
        SynthSound s;
        std::string error;
        EXPECT_FALSE(parseSynthSound(c.json, s, error)) << c.json;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.json << " -> " << error;
    }
}

TEST(Synth, ToneSweepAndNotesSoundWhereTheyAreWritten) {
    // A steady 1 kHz sine, then a sweep from 500 Hz to 2 kHz, then two notes a second apart.
    auto tone = render(R"({ "layers": [ { "freq": 1000, "length": 0.5, "attack": 0, "release": 0 } ] })");
    EXPECT_EQ(tone.size(), static_cast<size_t>(0.5 * kRate));
    EXPECT_NEAR(crossingsPerSecond(tone, 0.05, 0.45), 2000, 20);

    auto sweep = render(
        R"({ "layers": [ { "wave": "triangle", "freq": 500, "freqEnd": 2000, "length": 1, "release": 0 } ] })");
    EXPECT_NEAR(crossingsPerSecond(sweep, 0.0, 0.1), 2 * 500 * std::pow(4.0, 0.05), 40);
    EXPECT_NEAR(crossingsPerSecond(sweep, 0.9, 1.0), 2 * 500 * std::pow(4.0, 0.95), 80);

    auto notes = render(
        R"({ "tempo": 120, "layers": [ { "wave": "square", "notes": [[0, 0.5, 69], [2, 0.5, 81]], "attack": 0, "release": 0.01 } ] })");
    // Beats at 120 a minute: the second note (880 Hz) starts at 1 s; silence between.
    EXPECT_NEAR(crossingsPerSecond(notes, 0.02, 0.23), 880, 30);
    EXPECT_LT(peak({notes.begin() + kRate / 2, notes.begin() + kRate * 9 / 10}), 1e-6);
    EXPECT_NEAR(crossingsPerSecond(notes, 1.02, 1.23), 1760, 30);
}

TEST(Synth, MixIsScaledToItsPeakAndFiltersShapeTheSpectrum) {
    auto loud =
        render(R"({ "peak": 0.8, "layers": [ { "freq": 300, "gain": 5 }, { "freq": 450, "gain": 5 } ] })");
    EXPECT_NEAR(peak(loud), 0.8, 1e-4);

    const char* noise = R"({ "layers": [ { "wave": "noise", "length": 0.5 %s } ] })";
    char low[256], high[256];
    std::snprintf(low, sizeof low, noise, R"(, "filter": { "type": "lowpass", "cutoff": 500 })");
    std::snprintf(high, sizeof high, noise, R"(, "filter": { "type": "highpass", "cutoff": 8000 })");
    const double dry = brightness(render(std::string(noise).replace(std::string(noise).find("%s"), 2, "")));
    EXPECT_LT(brightness(render(low)), dry * 0.1);
    EXPECT_GT(brightness(render(high)), dry * 1.3);

    // Drive saturates: the same peak, much more energy.
    auto clean = render(R"({ "layers": [ { "freq": 200, "length": 0.3 } ] })");
    auto driven = render(R"({ "layers": [ { "freq": 200, "length": 0.3, "drive": 8 } ] })");
    double ec = 0, ed = 0;
    for (size_t i = 0; i < clean.size(); ++i) ec += clean[i] * clean[i], ed += driven[i] * driven[i];
    EXPECT_GT(ed, ec * 1.4);
}

TEST(Synth, NoteOnsetsAndDecaysPutNoCornerInTheWave) {
    // A 40 Hz square holds its first level for 12.5 ms: any bend in the first 12 ms is the
    // envelope's. A corner there (the wave jumping from flat to a ramp) is an audible click;
    // an eased curve bends by far less per sample.
    struct Case {
        const char* layer;
        const char* what;
    } cases[] = {
        {R"("wave": "square", "freq": 40, "attack": 0.005, "release": 0.01)", "attack"},
        {R"("wave": "square", "freq": 40, "attack": 0.005, "decay": 0.006, "sustain": 0.4, "release": 0.01)",
         "decay"},
    };
    for (const Case& c : cases) {
        auto v = render(std::string(R"({ "peak": 1, "length": 0.1, "layers": [ { )") + c.layer + " } ] }");
        ASSERT_GT(v.size(), static_cast<size_t>(kRate / 80));
        double bend = 0;
        for (size_t i = 1; i + 1 < static_cast<size_t>(0.012 * kRate); ++i)
            bend = std::max(bend, std::abs(double(v[i + 1]) - 2.0 * v[i] + v[i - 1]));
        // A linear 5 ms attack bends by 1 / 240 of full scale at its start; eased, under 1e-4.
        EXPECT_LT(bend, 5e-4) << c.what;
        EXPECT_GT(std::abs(v[static_cast<size_t>(0.011 * kRate)]), 0.3) << c.what << " reaches its level";
    }
}

TEST(Synth, LoopsRepeatWithoutAClick) {
    // 441.3 Hz does not fit 0.25 s: the loop tunes it to whole cycles, so the step from
    // the last sample to the first is no bigger than any step inside the loop.
    auto tone = render(
        R"({ "loop": true, "length": 0.25, "layers": [ { "freq": 441.3, "attack": 0, "release": 0 } ] })");
    ASSERT_EQ(tone.size(), static_cast<size_t>(0.25 * kRate));
    double maxStep = 0;
    for (size_t i = 1; i < tone.size(); ++i)
        maxStep = std::max(maxStep, std::abs(double(tone[i]) - tone[i - 1]));
    EXPECT_LE(std::abs(double(tone.front()) - tone.back()), maxStep * 1.01);
    EXPECT_GT(peak(tone), 0.4);

    // A note ringing past the end of the loop sounds at its start.
    auto tail = render(
        R"({ "loop": true, "length": 0.25, "layers": [ { "wave": "noise", "notes": [[0.2, 0.04, 60]], "attack": 0, "release": 0.1 } ] })");
    EXPECT_GT(peak({tail.begin(), tail.begin() + kRate / 50}), 0.05);
    EXPECT_LT(peak({tail.begin() + kRate / 10, tail.begin() + kRate * 3 / 20}), 1e-6);
}

TEST(Synth, EveryShippedSoundParsesAndRenders) {
    content::setRoot(SD_CONTENT_DIR);
    SoundBank& bank = SoundBank::instance();
    bank.load();
    EXPECT_TRUE(bank.errors().empty()) << bank.errors().front();
    for (const char* name :
         {"engine",    "grind",        "crunch1",     "crunch2",   "crunch3", "coin",        "money_zone",
          "purchase",  "refused",      "boost",       "boost_pad", "refuel",  "canister",    "low_fuel",
          "gate_open", "arena_switch", "enemy_alert", "click",     "win",     "music_level", "music_shop"}) {
        BankSound* s = bank.find(name);
        ASSERT_NE(s, nullptr) << name;
        auto v = renderSynthSound(s->def, 22050);
        EXPECT_GT(peak(v), 0.05) << name;
        EXPECT_LE(peak(v), 0.8) << name;  // room for a mix of several
    }
    // Each crunch stage is heavier than the one before: longer and louder.
    float lastLength = 0, lastPeak = 0;
    for (const char* name : {"crunch1", "crunch2", "crunch3"}) {
        BankSound* s = bank.find(name);
        EXPECT_GT(s->duration, lastLength) << name;
        EXPECT_GT(s->def.peak, lastPeak) << name;
        lastLength = s->duration, lastPeak = s->def.peak;
    }
    EXPECT_EQ(bank.find("music_level")->def.bus, AudioBus::Music);
    EXPECT_TRUE(bank.find("engine")->def.loop);
}

}  // namespace
