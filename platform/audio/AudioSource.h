// Sound components for scenes.
//
// AudioSource plays its "sound" (a name from content/sounds/) when a hook calls
// Play; PlaySound("coin") plays any sound once, at the source's volume and pitch.
// With "loop", Play holds a looped voice until Stop, at its volume and pitch, which
// are applied every frame (a script or a hook may change them). A music-bus sound
// switches the mixer's music track instead. playOnStart plays at on start; a
// deactivated source stops its loop.
//
// TouchSound holds a looped voice while a trigger collider on its object stays in
// a collider on one of "layers" (a wheel grinding a prop), and for "hold" seconds
// after the last touch, so a touch that flickers between physics steps does not
// restart the sound.
//
// ProximitySound plays its sound once when the object tagged "tag" comes within
// "radius" metres (an enemy spotting the car), and again only after it has gone
// beyond radius + rearm.
//
// EngineSound holds a looped voice whose pitch and volume follow the speed of the
// nearest Rigidbody on its object or above it: from minPitch/minVolume at rest to
// maxPitch/maxVolume at topSpeed (m/s) and above.
#pragma once

#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"
#include "platform/core/Layers.h"

#include <string>

namespace engine {

class Rigidbody;

class AudioSource : public Component {
  public:
    std::string sound;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // 0.5..2
    bool loop = false;
    bool playOnStart = false;

    void Play();
    void PlaySound(std::string name);
    void Stop();
    bool isPlaying() const;

    void onStart() override;
    void onDeactivate() override;
    void onLateFrame() override;

  private:
    AudioMixer::LoopId loop_ = 0;
};

class TouchSound : public Component {
  public:
    std::string sound = "grind";
    LayerMask layers = LayerMask::all();
    float volume = 1.0f;
    float hold = 0.15f;  // seconds

    bool touching() const { return loop_ != 0; }

    void onZoneStay(Collider& other) override;
    void onDeactivate() override;
    void onLateFrame() override;

  private:
    AudioMixer::LoopId loop_ = 0;
    double lastTouch_ = -1e9;
};

class ProximitySound : public Component {
  public:
    std::string sound = "enemy_alert";
    std::string tag = "Player";
    float radius = 7.0f;  // metres
    float rearm = 2.0f;   // metres beyond radius

    int playCount() const { return plays_; }

    void onLateFrame() override;

  private:
    Ref<GameObject> target_;
    bool armed_ = true;
    int plays_ = 0;
};

class EngineSound : public Component {
  public:
    std::string sound = "engine";
    float minPitch = 0.7f, maxPitch = 1.6f;
    float minVolume = 0.35f, maxVolume = 0.8f;
    float topSpeed = 20.0f;  // m/s

    // The pitch and volume set this frame.
    float currentPitch() const { return pitch_; }
    float currentVolume() const { return volume_; }
    float speed() const { return speed_; }

    void onActivate() override;
    void onDeactivate() override;
    void onLateFrame() override;

  private:
    Rigidbody* body();
    AudioMixer::LoopId loop_ = 0;
    float pitch_ = 0.0f, volume_ = 0.0f, speed_ = 0.0f;
};

}  // namespace engine
