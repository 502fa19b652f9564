// Headless runs that write their sound with --audio-out, read back as the player
// would hear it: in step with the frames, never clipping, with the effects and
// music buses apart.
#include "platform/audio/WavFile.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using testing_support::GameRun;

namespace {

constexpr int kFrameSamples = 800;  // 48 kHz at 60 frames a second
const std::string kData = std::string(SD_TEST_DIR) + "/data/";
constexpr const char* kMoney = "/Car/Status_Player.currentPoints";
// The crates the wreck run drives into.
constexpr const char* kStage = "/Arenas/Arena0/Props/Wreck1/Crumpler.index";

struct Heard {
    GameRun run;
    engine::WavData wav;
    // RMS of the left channel over frames [from, to] (1-based, as the trace counts them).
    double rms(long from, long to) const {
        double e = 0;
        size_t n = 0;
        for (long f = std::max(1L, from); f <= to; ++f)
            for (size_t i = (f - 1) * kFrameSamples; i < static_cast<size_t>(f) * kFrameSamples; ++i) {
                if (2 * i >= wav.samples.size()) break;
                e += wav.samples[2 * i] * wav.samples[2 * i];
                ++n;
            }
        return n ? std::sqrt(e / n) : 0.0;
    }
    double peak() const {
        double p = 0;
        for (float s : wav.samples) p = std::max(p, static_cast<double>(std::abs(s)));
        return p;
    }
};

// Runs 'args' headless with --audio-out; 'volumes' (effects, music) go in the store first.
Heard hear(const std::string& tag, const std::string& args, const std::vector<std::string>& watches,
           float effects = 1.0f, float music = 1.0f) {
    Heard h;
    const std::string dir = ::testing::TempDir();
    const std::string wav = dir + "audio_" + tag + ".wav", prefs = dir + "audio_" + tag + ".db";
    std::remove(prefs.c_str());
    {
        engine::PrefsStore store;
        EXPECT_TRUE(store.open(prefs));
        store.setFloat("settings.effectsVolume", effects);
        store.setFloat("settings.musicVolume", music);
    }
    h.run = testing_support::runGame(
        SD_GAME_BIN, "audio_" + tag,
        "--headless " + args + " --seed 3 --prefs " + prefs + " --audio-out " + wav, watches);
    EXPECT_EQ(h.run.status, 0) << h.run.err;
    std::string error;
    EXPECT_TRUE(engine::readWav(wav, h.wav, error)) << error;
    return h;
}

// Frames at which the wreck reached its next stage (and paid it; coins picked up pay too, so
// the money alone does not tell a stage).
std::vector<long> stageFrames(const GameRun& run) {
    std::vector<long> out;
    for (size_t f = 2; f <= run.frames.size(); ++f)
        if (run.num(f, kStage) > run.num(f - 1, kStage)) {
            EXPECT_GE(run.num(f, kMoney) - run.num(f - 1, kMoney), 10.0)
                << "stage at frame " << f << " unpaid";
            out.push_back(static_cast<long>(f));
        }
    return out;
}

const std::string kWreckRun = "--scene 0 --frames 600 --input " + kData + "drive_into_wreck.json";

TEST(AudioOut, DrivingIntoAWreckSoundsTheEngineAndACrunchAtEachStagePayment) {
    Heard h = hear("wreck", kWreckRun, {kMoney, kStage});
    ASSERT_EQ(h.run.frames.size(), 600u);
    EXPECT_EQ(h.wav.channels, 2);
    EXPECT_EQ(h.wav.sampleRate, 48000);
    EXPECT_EQ(h.wav.frames(), 600u * kFrameSamples);  // in step with the simulated frames
    EXPECT_LT(h.peak(), 0.99);                        // never clipped

    // The engine loop (with the level's music) sounds from the first frame to the last.
    for (long f = 1; f <= 600; f += 30) EXPECT_GT(h.rms(f, f + 29), 0.01) << "frame " << f;

    const std::vector<long> stages = stageFrames(h.run);
    ASSERT_FALSE(stages.empty()) << "the car should grind the wreck until it pays";
    for (long f : stages) {
        // The crunch starts in the frame the stage pays, well above what sounded just before.
        EXPECT_GT(h.rms(f, f + 4), 1.6 * h.rms(f - 8, f - 1)) << "stage paid at frame " << f;
        EXPECT_LT(h.rms(f - 8, f - 1), h.rms(f, f)) << "stage paid at frame " << f;
    }
    EXPECT_EQ(h.run.countLog("audio: loopback device open"), 1);
}

TEST(AudioOut, MutedEffectsLeaveOnlyTheMusicAndBothMutedIsSilent) {
    Heard all = hear("all", kWreckRun, {kMoney, kStage});
    Heard music = hear("music_only", kWreckRun, {kMoney, kStage}, 0.0f, 1.0f);
    // The same level standing still: with the effects muted, grinding a wreck sounds the same.
    Heard still = hear("still", "--scene 0 --frames 600", {kMoney}, 0.0f, 1.0f);
    Heard none = hear("silent", kWreckRun, {kMoney}, 0.0f, 0.0f);
    ASSERT_FALSE(stageFrames(music.run).empty());
    ASSERT_EQ(music.wav.samples.size(), still.wav.samples.size());
    double diff = 0;
    for (size_t i = 0; i < music.wav.samples.size(); ++i)
        diff = std::max(diff, static_cast<double>(std::abs(music.wav.samples[i] - still.wav.samples[i])));
    EXPECT_LT(diff, 1e-3);
    EXPECT_GT(music.rms(1, 600), 0.005);
    EXPECT_LT(music.rms(1, 600), all.rms(1, 600));
    EXPECT_LT(none.peak(), 1e-4);
}

TEST(AudioOut, EnginePitchRisesWithSpeed) {
    // Music off: the engine alone, idling, then driving away across the open yard.
    Heard h = hear("engine", "--scene 0 --frames 240 --input " + kData + "drive_away.json",
                   {"/Car/EngineSound.pitch", "/Car/EngineSound.speed"}, 1.0f, 0.0f);
    ASSERT_EQ(h.run.frames.size(), 240u);
    auto crossings = [&](long from, long to) {
        int n = 0;
        for (size_t i = (from - 1) * kFrameSamples + 1; i < static_cast<size_t>(to) * kFrameSamples; ++i)
            if ((h.wav.samples[2 * i - 2] < 0) != (h.wav.samples[2 * i] < 0)) ++n;
        return n;
    };
    EXPECT_LT(h.run.num(20, "/Car/EngineSound.speed"), 0.5);
    EXPECT_GT(h.run.num(200, "/Car/EngineSound.speed"), 5.0);
    EXPECT_GT(h.run.num(200, "/Car/EngineSound.pitch"), h.run.num(20, "/Car/EngineSound.pitch") + 0.3);
    // What is heard follows: the loop plays faster, so its waveform crosses zero more often.
    EXPECT_GT(crossings(180, 220), 1.3 * crossings(10, 50));
}

// How much of the left channel's power over samples [from, from + n) lies at 'hz': about 1 for
// a pure tone there, about 0 for none (a Hann-windowed DFT at that one frequency).
double toneShare(const engine::WavData& wav, size_t from, size_t n, double hz) {
    double re = 0, im = 0, power = 0;
    for (size_t k = 0; k < n && 2 * (from + k) < wav.samples.size(); ++k) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * k / (n - 1));
        const double x = w * wav.samples[2 * (from + k)];
        const double a = 2 * M_PI * hz * k / wav.sampleRate;
        re += x * std::cos(a);
        im -= x * std::sin(a);
        power += x * x;
    }
    return power > 1e-12 ? 3.0 * (re * re + im * im) / (static_cast<double>(n) * power) : 0.0;
}

TEST(AudioOut, ALowFuelStretchSoundsItsCueOnceWithBothNotesAndHoldsNoTone) {
    // Music off: the engine and the cue. The car drives back and forth on 31 units of fuel, into
    // the low band (30 %) and on through it, burning fuel at every step.
    constexpr const char* kLow = "/UI/LowFuel.active";
    constexpr const char* kGas = "/Car/Status_Player.CurrentGas";
    Heard h = hear("lowfuel", "--scene 0 --frames 540 --input " + kData + "low_fuel_stretch.json",
                   {kLow, kGas}, 1.0f, 0.0f);
    ASSERT_EQ(h.run.frames.size(), 540u);
    long onset = 0;
    for (long f = 1; f <= 540 && !onset; ++f)
        if (h.run.at(f)[kLow].get<bool>()) onset = f;
    ASSERT_GT(onset, 0) << "LOW FUEL never showed";
    ASSERT_LT(onset, 150);
    EXPECT_TRUE(h.run.at(540)[kLow].get<bool>());
    EXPECT_LT(h.run.num(500, kGas), h.run.num(onset, kGas) - 8.0) << "the car should burn fuel all along";

    // The cue's notes (A5 = 880 Hz, E5 = 659 Hz, twice) in 20 ms windows from the onset on.
    constexpr size_t kWin = 960;
    const size_t start = static_cast<size_t>(onset - 1) * kFrameSamples;
    const size_t end = 500u * kFrameSamples;
    double first880 = -1, first659 = -1, last = -1;
    int windows880 = 0, windows = 0;
    for (size_t i = start; i + kWin <= end; i += kWin, ++windows) {
        const double t = static_cast<double>(i - start) / 48000.0;
        const bool a = toneShare(h.wav, i, kWin, 880.0) > 0.3;
        const bool e = toneShare(h.wav, i, kWin, 659.26) > 0.3;
        if (a && first880 < 0) first880 = t;
        if (e && first659 < 0) first659 = t;
        if (a) ++windows880;
        if (a || e) last = t;
    }
    // Both notes, in the written order, within the cue's first second.
    ASSERT_GE(first880, 0.0) << "no 880 Hz note";
    ASSERT_GE(first659, 0.0) << "no 659 Hz note";
    EXPECT_LT(first880, 0.1);
    EXPECT_GT(first659, first880 + 0.1);
    EXPECT_LT(first659, 0.4);
    // Played once through: nothing of it after the first second, and no held 880 Hz.
    EXPECT_LT(last, 1.0);
    EXPECT_LT(windows880, windows / 10) << windows880 << " of " << windows << " windows hold 880 Hz";
}

TEST(AudioOut, ACoinSoundsWithinAFrameOfItsCollection) {
    Heard h =
        hear("coin", "--scene " + kData + "coin_scene.json --frames 60 --input " + kData + "take_coin.json",
             {kMoney}, 1.0f, 0.0f);
    ASSERT_EQ(h.run.frames.size(), 60u);
    // The car is put onto the coin at frame 20: before, nothing sounds.
    EXPECT_LT(h.rms(1, 19), 1e-4);
    long onset = 0;
    for (long f = 1; f <= 60 && !onset; ++f)
        if (h.rms(f, f) > 0.01) onset = f;
    long paid = 0;
    for (long f = 2; f <= 60 && !paid; ++f)
        if (h.run.num(f, kMoney) > h.run.num(f - 1, kMoney)) paid = f;
    ASSERT_GT(paid, 0) << "the coin was never collected";
    EXPECT_GE(onset, 20);
    EXPECT_LE(onset, 21);
    EXPECT_LE(onset, paid + 1);
}

TEST(AudioOut, WithoutAnAudioDeviceTheGameSaysSoOnceAndPlaysOn) {
    // A window run (offscreen here) under SDL_AUDIODRIVER=dummy, as CI runs it.
    const std::string prefs = std::string(::testing::TempDir()) + "audio_nodevice.db";
    std::remove(prefs.c_str());
    const GameRun run =
        testing_support::runGame(SD_GAME_BIN, "audio_nodevice", "--frames 30 --prefs " + prefs, {kMoney});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.frames.size(), 30u);
    EXPECT_EQ(run.countLog("audio: no audio device"), 1) << run.log;
}

}  // namespace
