// The World's mixer (world.system<engine::AudioMixer>()): plays the sounds of
// content/sounds/ by name on two buses, effects and music, under a master volume.
//
//   auto& mixer = world.system<engine::AudioMixer>();
//   mixer.setEffectsVolume(0.8f);            // settings screens call these
//   mixer.play("coin");                      // one-shot
//   auto id = mixer.startLoop("engine");     // looped voice ...
//   mixer.setLoop(id, 0.6f, 1.3f);           // ... its volume and pitch, set each frame
//   mixer.stopLoop(id);
//   mixer.playMusic("music_level");          // one music track at a time, looped
//
// A music switch crossfades over kMusicFade seconds, and a track comes back where it
// left off: the level's music goes on after the shop's, instead of starting over.
// A voice's gain is the sound's own level * the voice's volume * its bus volume *
// the master volume; volume changes reach playing voices in the same frame
// (lateUpdate). Each sound has a cap on voices sounding at once (its "maxVoices"):
// a one-shot past the cap restarts the oldest one-shot of that sound, or, for a sound
// marked "restart": false, is dropped while those voices play through. Voices are
// timed on unscaled time, so bookkeeping is the same with or without a device;
// without one nothing is heard. Every play is recorded for tests and traces.
// A one-shot whose sound "ducks" others holds their loops at its duck gain for its duck
// time from each play; they come back to full over kDuckRelease seconds.
// Leaving a scene stops its one-shots, loops and music (but for the one-shots of sounds
// marked "acrossScenes", which play out).
#pragma once

#include "platform/audio/Synth.h"
#include "platform/core/Subsystem.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct BankSound;

class AudioMixer : public Subsystem {
  public:
    using LoopId = int;  // 0: none
    struct Played {
        std::string sound;
        double time;  // unscaled world time of the play
    };

    explicit AudioMixer(World& world);
    ~AudioMixer() override;
    // After the feedback system, so voices started by this frame's sequences get this frame's volumes.
    int priority() const override { return -40; }
    void lateUpdate(float dt) override;
    void sceneUnloading() override;

    // Volumes 0..1; values outside are clamped, non-finite ones ignored.
    void setMasterVolume(float v);
    void setEffectsVolume(float v);
    void setMusicVolume(float v);
    float masterVolume() const { return master_; }
    float effectsVolume() const { return effects_; }
    float musicVolume() const { return music_; }
    float busVolume(AudioBus bus) const { return bus == AudioBus::Music ? music_ : effects_; }

    // Plays a sound once (a music-bus sound too, beside the track). False for an unknown
    // sound (reported once to the log).
    bool play(std::string_view sound, float volume = 1.0f, float pitch = 1.0f);
    // Starts a looped voice; 0 for an unknown sound. Loops beyond the sound's cap are
    // kept but silent until a voice frees up.
    LoopId startLoop(std::string_view sound, float volume = 1.0f, float pitch = 1.0f);
    // Volume 0..1 and pitch (0.5..2) of a playing loop; ignored for a stopped one.
    void setLoop(LoopId id, float volume, float pitch);
    void stopLoop(LoopId id);
    bool loopPlaying(LoopId id) const;
    // Switches the music track (same name: keeps playing); "" stops it. The track playing
    // fades out as the new one fades in; a track played before in this scene resumes from
    // where it faded out.
    void playMusic(std::string_view sound);
    void stopMusic() { playMusic(""); }
    const std::string& music() const { return musicName_; }
    // Seconds into the loop of the current track; -1 with none.
    double musicPosition() const;
    static constexpr float kMusicFade = 0.5f;     // seconds
    static constexpr float kDuckRelease = 0.12f;  // seconds
    // The duck on the loops of a sound now: 1 when nothing ducks it.
    float duckOf(std::string_view sound) const;
    // Stops every voice and the music.
    void stopAll();
    // Reads content/sounds again (live reload). With a broken file nothing changes and
    // 'error' has one line per broken file; otherwise every voice stops and the new sounds
    // take the old ones' places (rendered now when a device is open).
    bool reloadSounds(std::string& error);

    // Voices of the sound sounding now (one-shots not yet ended, audible loops, music).
    int voiceCount(std::string_view sound) const;
    bool knows(std::string_view sound) const;
    // The bus a sound plays on (effects for an unknown one).
    AudioBus busOf(std::string_view sound) const;
    // The most recent plays (at most kMaxRecord), oldest first: one-shots, loop starts, music switches.
    static constexpr size_t kMaxRecord = 4096;
    const std::vector<Played>& played() const { return played_; }
    int playCount(std::string_view sound) const;

  private:
    struct Voice {
        BankSound* sound = nullptr;
        LoopId loop = 0;     // 0: a one-shot
        bool music = false;  // the music track
        float volume = 1.0f;
        float pitch = 1.0f;
        double started = 0.0;  // unscaled time
        int device = -1;       // device voice; -1 when silent or not sounding
        bool audible = true;   // loops past the cap are kept inaudible
        double offset = 0.0;   // music: seconds into the loop at 'started'
        float fade = 1.0f;     // music: 0..1 through its fade in or out
        bool fadingOut = false;
    };
    struct Duck {
        double until = 0.0;  // unscaled time the duck starts to come back
        float gain = 1.0f;
    };
    BankSound* lookup(std::string_view sound);
    float gainOf(const Voice& v) const;
    void startDucks(const SynthSound& by);
    double now() const;
    void record(std::string_view sound);
    void startDevice(Voice& v);
    void applyGain(Voice& v);
    void release(Voice& v);
    bool ended(const Voice& v) const;
    void rebalanceLoops(BankSound* sound);
    double positionOf(const Voice& v) const;
    void advanceFades();
    void startWhenReady();

    std::vector<Voice> voices_;
    std::vector<Played> played_;
    std::string musicName_;
    std::map<std::string, double, std::less<>> musicLeftAt_;  // track -> where it faded out
    std::map<std::string, Duck, std::less<>> ducks_;          // ducked sound -> its duck
    float master_ = 1.0f, effects_ = 1.0f, music_ = 1.0f;
    LoopId nextLoop_ = 0;
    bool deviceReady_ = false;  // the device is open and every sound was prepared or queued
    bool preparing_ = false;    // sounds left to prepare, one a frame
};

}  // namespace engine
