// The mixer on OpenAL Soft's loopback device: voices, caps, buses and volumes, the
// feedback "sound" step and the sound components, checked on the rendered mix.
#include "game/registry/AllComponents.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/feedback/FeedbackSequence.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Content.h"
#include "platform/scene/JsonView.h"
#include "platform/scene/SceneLoader.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

using namespace engine;

namespace {

// One tick of kDt goes with one render of kFrameSamples: 48000 / 60 = 800 samples per channel is
// exactly the sound of a 1/60 s frame, so the mix stays in step with simulated time.
constexpr float kDt = 1.0f / 60.0f;
constexpr int kRate = 48000;
constexpr int kFrameSamples = kRate / 60;

struct MixerTest : ::testing::Test {
    void SetUp() override {
        content::setRoot(SD_CONTENT_DIR);
        game::registerAllComponents();
        ASSERT_TRUE(AudioDevice::instance().useLoopback(kRate));
        ASSERT_TRUE(AudioDevice::instance().open());
        world = std::make_unique<World>();
        mixer = &world->system<AudioMixer>();
        log::clearRecent();
    }
    void TearDown() override { world.reset(); }
    // Runs n frames and returns the peak of the mix rendered over them.
    double frames(int n) {
        double p = 0;
        std::vector<float> buf(2 * kFrameSamples);
        for (int i = 0; i < n; ++i) {
            world->tick(kDt);
            AudioDevice::instance().render(buf.data(), kFrameSamples);
            for (float s : buf) p = std::max(p, static_cast<double>(std::abs(s)));
        }
        return p;
    }
    // Runs n frames and returns the left channel of the mix rendered over them.
    std::vector<float> render(int n) {
        std::vector<float> out, buf(2 * kFrameSamples);
        for (int i = 0; i < n; ++i) {
            world->tick(kDt);
            AudioDevice::instance().render(buf.data(), kFrameSamples);
            for (size_t k = 0; k < buf.size(); k += 2) out.push_back(buf[k]);
        }
        return out;
    }
    std::unique_ptr<World> world;
    AudioMixer* mixer = nullptr;
};

// The largest difference between neighbouring samples of 'x' in [from, to).
double largestStep(const std::vector<float>& x, size_t from, size_t to) {
    double m = 0;
    for (size_t i = std::max<size_t>(from, 1); i < std::min(to, x.size()); ++i)
        m = std::max(m, static_cast<double>(std::abs(x[i] - x[i - 1])));
    return m;
}

TEST_F(MixerTest, OneShotsSoundForTheirLengthAndCapTheirVoices) {
    EXPECT_LT(frames(2), 1e-6);
    ASSERT_TRUE(mixer->play("coin"));
    EXPECT_EQ(mixer->voiceCount("coin"), 1);
    EXPECT_GT(frames(3), 0.05);
    // Thirty coins at once: three voices sound (the coin's cap), all thirty are recorded.
    for (int i = 0; i < 30; ++i) mixer->play("coin");
    // The first coin is still sounding here, since only 3 frames (0.05 s) of it have been
    // rendered. It counts towards the cap, while playCount also counts the plays that got no voice
    // of their own: 1 + 30 = 31.
    EXPECT_EQ(mixer->voiceCount("coin"), 3);
    EXPECT_EQ(mixer->playCount("coin"), 31);
    const double capped = frames(2);
    // Even with the cap filled the mix has to stay below full scale.
    EXPECT_LT(capped, 1.0);
    // The coin lasts about 0.4 s: after a second it has ended and the mix is quiet.
    frames(60);
    EXPECT_EQ(mixer->voiceCount("coin"), 0);
    EXPECT_LT(frames(2), 1e-4);
}

TEST_F(MixerTest, ACueThatIsNotRestartedPlaysThroughWhenPlayedAgainAtItsCap) {
    // The low-fuel cue once, alone, over the frames it lasts (about 0.8 s of notes).
    const BankSound* cue = SoundBank::instance().find("low_fuel");
    ASSERT_FALSE(cue->def.restart);
    const int n = static_cast<int>(cue->duration / kDt) - 1;
    mixer->play("low_fuel");
    const std::vector<float> once = render(n);
    frames(10);
    EXPECT_EQ(mixer->voiceCount("low_fuel"), 0);
    // Played again at every frame (as a hook that fires at every step would): the same notes.
    std::vector<float> again;
    for (int i = 0; i < n; ++i) {
        mixer->play("low_fuel");
        const std::vector<float> f = render(1);
        again.insert(again.end(), f.begin(), f.end());
    }
    ASSERT_EQ(once.size(), again.size());
    double diff = 0, level = 0;
    for (size_t i = 0; i < once.size(); ++i) {
        diff = std::max(diff, static_cast<double>(std::abs(once[i] - again[i])));
        level = std::max(level, static_cast<double>(std::abs(once[i])));
    }
    EXPECT_GT(level, 0.05);
    EXPECT_LT(diff, 1e-3);
    EXPECT_EQ(mixer->playCount("low_fuel"), 2);  // the plays made, not the ones dropped
    // Once it has ended, the next play sounds it again.
    frames(3);
    EXPECT_EQ(mixer->voiceCount("low_fuel"), 0);
    mixer->play("low_fuel");
    EXPECT_EQ(mixer->voiceCount("low_fuel"), 1);
}

TEST_F(MixerTest, AStageCrunchDucksTheGrindLoopForItsTimeAndItComesBack) {
    const BankSound* crunch = SoundBank::instance().find("crunch1");
    ASSERT_EQ(crunch->def.ducks, std::vector<std::string>{"grind"});
    const float gain = crunch->def.duckGain, time = crunch->def.duckTime;
    ASSERT_LT(gain, 0.8f);
    const int held = static_cast<int>(time / kDt);
    const int release = static_cast<int>(AudioMixer::kDuckRelease / kDt) + 2;
    ASSERT_GT(held * kDt, crunch->duration + 2 * kDt) << "the duck should outlast the crunch";
    // The grind alone, its level over whole loops: grind / crunch end / after the release.
    auto rms = [](const std::vector<float>& x) {
        double e = 0;
        for (float s : x) e += static_cast<double>(s) * s;
        return std::sqrt(e / static_cast<double>(x.size()));
    };
    const auto id = mixer->startLoop("grind", 1.0f, 1.0f);
    frames(3);
    const double full = rms(render(36));
    ASSERT_GT(full, 0.02);
    EXPECT_EQ(mixer->duckOf("grind"), 1.0f);
    // Played once: the crunch sounds out, and after it the grind stays down until the duck's time.
    mixer->play("crunch1");
    const int crunchFrames = static_cast<int>(crunch->duration / kDt) + 1;
    frames(crunchFrames);
    const double ducked = rms(render(held - crunchFrames - 1));
    EXPECT_NEAR(ducked / full, gain, 0.12) << full << " -> " << ducked;
    // Then it comes back over the release, without a step.
    const std::vector<float> back = render(release);
    EXPECT_LT(largestStep(back, 0, back.size()), 0.2);
    EXPECT_FLOAT_EQ(mixer->duckOf("grind"), 1.0f);
    EXPECT_NEAR(rms(render(36)) / full, 1.0, 0.12);
    // A sound that does not duck (a coin) leaves the grind alone; neither is the engine ducked.
    mixer->play("coin");
    frames(1);
    EXPECT_EQ(mixer->duckOf("grind"), 1.0f);
    mixer->play("crunch1");
    frames(1);
    EXPECT_EQ(mixer->duckOf("engine"), 1.0f);
    EXPECT_NEAR(mixer->duckOf("grind"), gain, 1e-6);
    mixer->stopLoop(id);
}

TEST_F(MixerTest, BusVolumesReachPlayingVoicesAndAreKeptInRange) {
    mixer->playMusic("music_level");
    auto id = mixer->startLoop("engine");
    ASSERT_NE(id, 0);
    frames(10);
    const double both = frames(20);
    EXPECT_GT(both, 0.05);

    // Both voices are already playing, so each case tests that a new volume reaches them, not just
    // later sounds. The last case has both buses full and still expects silence, because the
    // master volume scales them both.
    struct Case {
        float master, effects, music;
        bool audible;
    } cases[] = {{1, 0, 1, true}, {1, 1, 0, true}, {1, 0, 0, false}, {0, 1, 1, false}};
    for (const auto& c : cases) {
        mixer->setMasterVolume(c.master);
        mixer->setEffectsVolume(c.effects);
        mixer->setMusicVolume(c.music);
        frames(2);  // the change reaches the voices in the frame it is made; let the mix settle
        // Half a second is measured, and the two limits lie a hundredfold apart (0.01 against
        // 1e-4), so a quiet stretch of the music is not mistaken for a muted bus.
        const double p = frames(30);
        if (c.audible)
            EXPECT_GT(p, 0.01) << c.master << " " << c.effects << " " << c.music;
        else
            EXPECT_LT(p, 1e-4) << c.master << " " << c.effects << " " << c.music;
    }
    // Out of range is clamped; not-a-number leaves the volume as it was.
    mixer->setEffectsVolume(7.0f);
    EXPECT_FLOAT_EQ(mixer->effectsVolume(), 1.0f);
    mixer->setMusicVolume(-1.0f);
    EXPECT_FLOAT_EQ(mixer->musicVolume(), 0.0f);
    mixer->setMasterVolume(0.5f);
    // NaN fails every comparison, so a plain min/max clamp may let it through. The volume is first
    // put at 0.5 to tell "left as it was" from a reset to either end of the range.
    mixer->setMasterVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(mixer->masterVolume(), 0.5f);
}

TEST_F(MixerTest, LoopsFollowTheirPitchAndStop) {
    // The engine loop at pitch 2 plays twice as fast: many more sign changes per second.
    auto id = mixer->startLoop("engine", 1.0f, 1.0f);
    std::vector<float> buf(2 * kFrameSamples);
    // Counts sign changes in the left channel only (k += 2). 'last' is carried from block to
    // block, so a crossing on a frame boundary counts too. It restarts at 0 on each call, which
    // can add one crossing at most.
    auto crossings = [&](int n) {
        int c = 0;
        float last = 0;
        for (int i = 0; i < n; ++i) {
            world->tick(kDt);
            AudioDevice::instance().render(buf.data(), kFrameSamples);
            for (size_t k = 0; k < buf.size(); k += 2) {
                if ((last < 0) != (buf[k] < 0)) ++c;
                last = buf[k];
            }
        }
        return c;
    };
    // This count is thrown away: the five frames keep the start of the loop, and later the change
    // of pitch, out of the measured stretches.
    crossings(5);
    const int low = crossings(30);
    mixer->setLoop(id, 1.0f, 2.0f);
    crossings(5);
    const int high = crossings(30);
    // Doubling the pitch should about double the crossings. The factor 1.6 leaves a margin: 100 at
    // the low pitch would need more than 160 at the high one.
    EXPECT_GT(high, low * 1.6) << low << " -> " << high;
    EXPECT_TRUE(mixer->loopPlaying(id));
    mixer->stopLoop(id);
    // The loop counts as stopped at once, before any tick. Only the rendered sound takes a moment
    // to fade.
    EXPECT_FALSE(mixer->loopPlaying(id));
    frames(1);  // a stopped voice fades out over its first milliseconds
    EXPECT_LT(frames(3), 1e-4);
}

TEST_F(MixerTest, MusicSwitchesCrossfadeWithoutAClick) {
    // Each track alone, over a whole loop: the largest sample step its own waveforms make.
    double own = 0;
    for (const char* track : {"music_level", "music_shop"}) {
        mixer->playMusic(track);
        own = std::max(own, largestStep(render(480), 0, 480 * kFrameSamples));
        mixer->stopAll();
        render(5);
    }
    // Switches back and forth at moments spread over the tracks' bars: a hard cut stops a
    // waveform mid-swing, a step well above anything the tracks make themselves.
    mixer->playMusic("music_level");
    std::vector<float> heard = render(30);
    double worst = 0;
    for (int i = 0; i < 16; ++i) {
        const size_t at = heard.size();
        mixer->playMusic(i % 2 ? "music_level" : "music_shop");
        const std::vector<float> more = render(37 + 5 * i);
        heard.insert(heard.end(), more.begin(), more.end());
        worst = std::max(worst, largestStep(heard, at - kFrameSamples, at + 2 * kFrameSamples));
    }
    // (Mid-fade both tracks sound at 0.7 each, so their own steps may add up a little.)
    EXPECT_LE(worst, own * 1.2) << "the tracks' own largest step is " << own;
    // Over the fade both tracks sound; after it only the new one does.
    mixer->playMusic("music_shop");
    EXPECT_EQ(mixer->voiceCount("music_level"), 1);
    render(static_cast<int>(AudioMixer::kMusicFade / kDt) + 2);
    EXPECT_EQ(mixer->voiceCount("music_level"), 0);
    EXPECT_EQ(mixer->voiceCount("music_shop"), 1);
    // Stopped, the music fades to silence too.
    mixer->stopMusic();
    const std::vector<float> fading = render(40);
    EXPECT_LE(largestStep(fading, 0, fading.size()), own * 1.2);
    EXPECT_LT(largestStep(fading, fading.size() - kFrameSamples, fading.size()), 1e-4);
}

TEST_F(MixerTest, TheLevelMusicResumesWhereItLeftOffAfterTheShopsMusic) {
    // The level's track alone from its top, as a reference.
    mixer->playMusic("music_level");
    const std::vector<float> ref = render(450);  // its whole 7.5 s loop
    mixer->stopAll();
    render(5);

    // Two seconds of the level's music, a shop visit of 1.5 s, then back.
    mixer->playMusic("music_level");
    render(120);
    mixer->playMusic("music_shop");
    EXPECT_LT(mixer->musicPosition(), 0.1);
    render(90);
    mixer->playMusic("music_level");
    // The level's track faded out over half a second: it takes up at 2.5 s, not at its top.
    const double resumed = mixer->musicPosition();
    EXPECT_NEAR(resumed, 2.0 + AudioMixer::kMusicFade, 0.05);
    render(40);  // past the crossfade
    const double pos = mixer->musicPosition();
    const std::vector<float> heard = render(30);
    // What is heard is the reference at that position (to within a frame), not its top.
    auto diffAt = [&](double seconds) {
        const long start = std::lround(seconds * kRate);
        double best = 1e9;
        for (long lag = -kFrameSamples; lag <= kFrameSamples; lag += 4) {
            if (start + lag < 0 ||
                start + lag + static_cast<long>(heard.size()) > static_cast<long>(ref.size()))
                continue;
            double e = 0;
            for (size_t i = 0; i < heard.size(); ++i) {
                const double d = heard[i] - ref[static_cast<size_t>(start + lag) + i];
                e += d * d;
            }
            best = std::min(best, std::sqrt(e / heard.size()));
        }
        return best;
    };
    double level = 0;
    for (float x : heard) level += x * x;
    level = std::sqrt(level / heard.size());
    ASSERT_GT(level, 0.01);
    EXPECT_LT(diffAt(pos), 0.05 * level) << "at " << pos << " s";
    EXPECT_GT(diffAt(40 * kDt), 0.3 * level) << "the track started over";
}

TEST_F(MixerTest, UnknownSoundsAreReportedOnceAndSceneChangeSilences) {
    EXPECT_FALSE(mixer->play("no_such_sound"));
    EXPECT_FALSE(mixer->play("no_such_sound"));
    EXPECT_EQ(mixer->startLoop("no_such_sound"), 0);
    int lines = 0;
    for (const auto& l : log::recent())
        if (l.text.find("no_such_sound") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);

    mixer->playMusic("music_shop");
    mixer->startLoop("grind");
    EXPECT_EQ(mixer->music(), "music_shop");
    EXPECT_GT(frames(10), 0.01);
    // A button that loads a scene clicks as it goes: the click plays out, the crunch stops.
    mixer->play("crunch1");
    mixer->play("click");
    world->notifySceneUnloading();
    EXPECT_EQ(mixer->music(), "");
    EXPECT_EQ(mixer->voiceCount("grind"), 0);
    EXPECT_EQ(mixer->voiceCount("crunch1"), 0);
    EXPECT_EQ(mixer->voiceCount("click"), 1);
    EXPECT_GT(frames(1), 0.01);
    frames(5);
    EXPECT_EQ(mixer->voiceCount("click"), 0);
    EXPECT_LT(frames(3), 1e-4);
}

TEST_F(MixerTest, SceneHooksFeedbackStepsAndEngineSoundPlay) {
    std::string error;
    nlohmann::json doc = nlohmann::json::parse(R"({ "name": "Sounds", "objects": [
        { "name": "Music", "components": [ { "type": "AudioSource", "sound": "music_level", "playOnStart": true } ] },
        { "name": "Pickup", "components": [
            { "type": "AudioSource", "sound": "coin" },
            { "type": "FeedbackSequence", "feedback": [ { "at": 0.1, "kind": "sound", "sound": "crunch2", "volume": 0.5 } ] } ] },
        { "name": "Hum", "components": [ { "type": "AudioSource", "sound": "refuel", "loop": true } ] },
        { "name": "Car", "components": [ { "type": "Rigidbody", "useGravity": false },
                                         { "type": "EngineSound", "topSpeed": 10 } ] } ] })");
    ASSERT_TRUE(loadSceneJson(*world, doc, "sounds.json", error)) << error;
    frames(1);
    EXPECT_EQ(mixer->music(), "music_level");

    GameObject* pickup = world->find("/Pickup");
    pickup->getComponent<AudioSource>()->Play();
    pickup->getComponent<AudioSource>()->PlaySound("click");
    EXPECT_EQ(mixer->voiceCount("coin"), 1);
    EXPECT_EQ(mixer->voiceCount("click"), 1);
    pickup->getComponent<FeedbackSequence>()->PlayFeedbacks();
    EXPECT_EQ(mixer->playCount("crunch2"), 0);
    frames(8);
    EXPECT_EQ(mixer->playCount("crunch2"), 1);

    // A looped source holds its voice until it is deactivated.
    GameObject* hum = world->find("/Hum");
    hum->getComponent<AudioSource>()->Play();
    EXPECT_TRUE(hum->getComponent<AudioSource>()->isPlaying());
    hum->setActive(false);
    EXPECT_EQ(mixer->voiceCount("refuel"), 0);

    // The engine sound's pitch and volume rise with the body's speed, up to topSpeed.
    GameObject* car = world->find("/Car");
    auto* engine = car->getComponent<EngineSound>();
    frames(1);
    EXPECT_FLOAT_EQ(engine->currentPitch(), engine->minPitch);
    car->getComponent<Rigidbody>()->setVelocity({0, 0, 5});
    frames(1);
    EXPECT_NEAR(engine->currentPitch(), (engine->minPitch + engine->maxPitch) / 2, 0.05f);
    EXPECT_GT(engine->currentVolume(), engine->minVolume);
    car->getComponent<Rigidbody>()->setVelocity({0, 0, 40});
    frames(1);
    EXPECT_FLOAT_EQ(engine->currentPitch(), engine->maxPitch);
    EXPECT_EQ(mixer->voiceCount("engine"), 1);
    car->setActive(false);
    EXPECT_EQ(mixer->voiceCount("engine"), 0);
}

TEST_F(MixerTest, TouchSoundGrindsWhileItsTriggerStaysInAProp) {
    // A wheel trigger on a body driven through a prop box, then past it, then through a box of
    // another layer.
    layers::setName(8, "Ground");
    layers::setName(10, "Props");
    std::string error;
    nlohmann::json doc = nlohmann::json::parse(R"({ "name": "Grind", "objects": [
        { "name": "Prop", "layer": "Props", "position": [0, 0, 5], "components": [ { "type": "BoxCollider", "size": [2, 2, 2] } ] },
        { "name": "Wall", "layer": "Ground", "position": [0, 0, 15], "components": [ { "type": "BoxCollider", "size": [2, 2, 2] } ] },
        { "name": "Car", "components": [ { "type": "Rigidbody", "useGravity": false, "isKinematic": true } ],
          "children": [ { "name": "Wheel", "components": [
              { "type": "SphereCollider", "isTrigger": true, "radius": 0.5 },
              { "type": "TouchSound", "layers": ["Props"] } ] } ] } ] })");
    ASSERT_TRUE(loadSceneJson(*world, doc, "grind.json", error)) << error;
    GameObject* car = world->find("/Car");
    auto* touch = world->find("/Car/Wheel")->getComponent<TouchSound>();
    struct Step {
        float z;
        bool grinding;
    } steps[] = {{0, false}, {5, true}, {5.5f, true}, {10, false}, {15, false}};
    for (const auto& st : steps) {
        car->transform().setPosition({0, 0, st.z});
        frames(30);
        EXPECT_EQ(touch->touching(), st.grinding) << "at z " << st.z;
        EXPECT_EQ(mixer->voiceCount("grind"), st.grinding ? 1 : 0) << "at z " << st.z;
    }
}

TEST_F(MixerTest, ProximitySoundAlertsOncePerApproach) {
    std::string error;
    nlohmann::json doc = nlohmann::json::parse(R"({ "name": "Alert", "objects": [
        { "name": "Bot", "position": [0, 0, 0], "components": [ { "type": "ProximitySound", "radius": 5, "rearm": 2 } ] },
        { "name": "Car", "tag": "Player", "position": [0, 0, 20] } ] })");
    ASSERT_TRUE(loadSceneJson(*world, doc, "alert.json", error)) << error;
    GameObject* car = world->find("/Car");
    auto* alert = world->find("/Bot")->getComponent<ProximitySound>();
    // Far, inside, still inside, out but within the re-arm band, in again, out past it, in again.
    struct Step {
        float z;
        int plays;
    } steps[] = {{20, 0}, {4, 1}, {1, 1}, {6.5f, 1}, {3, 1}, {8, 1}, {4.9f, 2}};
    for (const auto& st : steps) {
        car->transform().setPosition({0, 0, st.z});
        frames(2);
        EXPECT_EQ(alert->playCount(), st.plays) << "at z " << st.z;
    }
    EXPECT_EQ(mixer->playCount("enemy_alert"), 2);
}

TEST_F(MixerTest, ASceneNamingAMissingSoundIsALoadError) {
    // Wherever a scene names a sound, a name with no sound file fails the load, before any play.
    const char* components[] = {
        R"({ "type": "FeedbackSequence", "feedback": [ { "kind": "sound", "sound": "kazoo" } ] })",
        R"({ "type": "AudioSource", "sound": "kazoo" })",
        R"({ "type": "TouchSound", "sound": "kazoo" })",
        R"({ "type": "ProximitySound", "sound": "kazoo" })",
        R"({ "type": "EngineSound", "sound": "kazoo" })",
        R"({ "type": "Button", "onClick": [ { "target": ".", "component": "AudioSource",
             "call": "PlaySound", "arg": "kazoo" } ] })",
    };
    for (const char* c : components) {
        SCOPED_TRACE(c);
        std::string error;
        nlohmann::json doc = nlohmann::json::parse(
            std::string(R"({ "name": "Bad", "objects": [ { "name": "A", "components": [ )") +
            R"({ "type": "AudioSource" }, )" + c + " ] } ] }");
        EXPECT_FALSE(loadSceneJson(*world, doc, "bad.json", error));
        EXPECT_NE(error.find("unknown sound \"kazoo\""), std::string::npos) << error;
    }
    // Known names and a source without a sound of its own load.
    std::string error;
    nlohmann::json good = nlohmann::json::parse(R"({ "name": "Good", "objects": [ { "name": "A",
        "components": [ { "type": "AudioSource" }, { "type": "TouchSound", "sound": "grind" },
        { "type": "Button", "onClick": [ { "target": ".", "component": "AudioSource",
          "call": "PlaySound", "arg": "coin" } ] } ] } ] })");
    EXPECT_TRUE(loadSceneJson(*world, good, "good.json", error)) << error;
}

// Live reload: a broken sound file changes nothing (the voices play on, the old sounds stay);
// a good folder stops the voices and takes the old sounds' places.
TEST_F(MixerTest, ReloadedSoundsReplaceTheOldOnlyWhenEveryFileReads) {
    testing_support::ScratchDir dir("mixer-reload");
    ASSERT_FALSE(dir.path().empty());
    const std::string click = content::readFile(std::string(SD_CONTENT_DIR) + "/sounds/click.json").value();
    auto write = [&](const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir.path() + "/sounds");
        std::ofstream(dir.path() + "/sounds/" + name, std::ios::trunc) << text;
    };
    write("tick.json", click);
    content::setRoot(dir.path());
    std::string error;
    ASSERT_TRUE(mixer->reloadSounds(error)) << error;
    ASSERT_TRUE(mixer->play("tick"));
    EXPECT_FALSE(mixer->knows("coin"));

    write("tock.json", R"({ "peak": "loud" })");
    EXPECT_FALSE(mixer->reloadSounds(error));
    EXPECT_EQ(error.rfind("audio: sounds/tock.json: ", 0), 0u) << error;
    EXPECT_TRUE(mixer->knows("tick"));
    EXPECT_FALSE(mixer->knows("tock"));
    EXPECT_EQ(mixer->voiceCount("tick"), 1);

    write("tock.json", click);
    ASSERT_TRUE(mixer->reloadSounds(error)) << error;
    EXPECT_EQ(mixer->voiceCount("tick"), 0);
    EXPECT_TRUE(mixer->play("tock"));
    EXPECT_GT(frames(2), 0.0);  // the new sound is rendered for the open device
    content::setRoot(SD_CONTENT_DIR);
}

}  // namespace
