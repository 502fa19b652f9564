/*
 * Turns component events into calls on the world's AudioMixer. The looping components keep the
 * mixer's loop id in loop_, where 0 means none; they update that voice in onLateFrame and give it
 * up in onDeactivate. The mixer owns the voices, and a stale id is simply ignored by setLoop and
 * stopLoop.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioSource::PlaySound(std::string name) {
    if (!gameObject() || !gameObject()->world()) return;
    AudioMixer& mixer = world().system<AudioMixer>();
    // Music takes neither this source's volume nor its pitch. An unknown name goes on to play,
    // which logs it.
    if (mixer.knows(name) && mixer.busOf(name) == AudioBus::Music) {
        mixer.playMusic(name);
        return;
    }
    mixer.play(name, volume, pitch);
}

void AudioSource::Play() {
    if (!gameObject() || !gameObject()->world()) return;
    AudioMixer& mixer = world().system<AudioMixer>();
    if (!loop || (mixer.knows(sound) && mixer.busOf(sound) == AudioBus::Music)) {
        PlaySound(sound);
        return;
    }
    // Stopping first makes a repeated Play restart the loop; otherwise the old voice would run on
    // with its id lost.
    mixer.stopLoop(loop_);
    loop_ = mixer.startLoop(sound, volume, pitch);
}

void AudioSource::Stop() {
    if (!gameObject() || !gameObject()->world()) return;
    AudioMixer& mixer = world().system<AudioMixer>();
    mixer.stopLoop(loop_);
    loop_ = 0;
    // One-shots already started are left to finish. The track is stopped only while it is still
    // this source's sound.
    if (mixer.music() == sound && !sound.empty()) mixer.stopMusic();
}

bool AudioSource::isPlaying() const {
    if (!gameObject() || !gameObject()->world()) return false;
    const AudioMixer* mixer = gameObject()->world()->findSystem<AudioMixer>();
    if (!mixer) return false;
    // One-shots are not counted. The music test goes by name, so it also holds when something else
    // started the same track.
    return mixer->loopPlaying(loop_) || (!sound.empty() && mixer->music() == sound);
}

void AudioSource::onStart() {
    if (playOnStart) Play();
}

void AudioSource::onDeactivate() {
    if (!loop_) return;
    if (AudioMixer* mixer = world().findSystem<AudioMixer>()) mixer->stopLoop(loop_);
    loop_ = 0;
}

void AudioSource::onLateFrame() {
    if (loop_) world().system<AudioMixer>().setLoop(loop_, volume, pitch);
}

void TouchSound::onZoneStay(Collider& other) {
    if (!layers.contains(other.gameObject()->layer())) return;
    lastTouch_ = world().time().unscaledTime();
    if (!loop_) loop_ = world().system<AudioMixer>().startLoop(sound, volume, 1.0f);
}

void TouchSound::onDeactivate() {
    if (AudioMixer* mixer = world().findSystem<AudioMixer>()) mixer->stopLoop(loop_);
    loop_ = 0;
}

void TouchSound::onLateFrame() {
    if (!loop_) return;
    AudioMixer& mixer = world().system<AudioMixer>();
    // With hold at 0.15 and the last touch at 10.00, the loop survives a frame at 10.10 and stops
    // at one at 10.16.
    if (world().time().unscaledTime() - lastTouch_ > hold) {
        mixer.stopLoop(loop_);
        loop_ = 0;
    } else {
        mixer.setLoop(loop_, volume, 1.0f);
    }
}

void ProximitySound::onLateFrame() {
    if (!target_) target_ = world().findWithTag(tag);
    GameObject* t = target_.get();
    if (!t) return;
    const float d = Vector3::distance(t->transform().position(), transform().position());
    // With radius 7 and rearm 2 it fires at 6.9, stays quiet out to 9, rearms at 9.1 and fires
    // again at 7 or less. A target that begins inside the radius fires at once.
    if (armed_ && d <= radius) {
        armed_ = false;
        ++plays_;
        world().system<AudioMixer>().play(sound);
    } else if (!armed_ && d > radius + rearm) {
        armed_ = true;
    }
}

Rigidbody* EngineSound::body() {
    return gameObject()->getComponentInParent<Rigidbody>();
}

void EngineSound::onActivate() {
    AudioMixer& mixer = world().system<AudioMixer>();
    mixer.stopLoop(loop_);
    pitch_ = minPitch;
    volume_ = minVolume;
    loop_ = mixer.startLoop(sound, volume_, pitch_);
}

void EngineSound::onDeactivate() {
    if (AudioMixer* mixer = world().findSystem<AudioMixer>()) mixer->stopLoop(loop_);
    loop_ = 0;
}

void EngineSound::onLateFrame() {
    const Rigidbody* rb = body();
    speed_ = rb ? rb->velocity().magnitude() : 0.0f;
    const float top = topSpeed > 0.01f ? topSpeed : 0.01f;
    // At 10 m/s with topSpeed 20, u is 0.5, giving the default ranges a pitch of 1.15 and a volume
    // of 0.575. The floor on top avoids division by zero.
    const float u = std::clamp(std::isfinite(speed_) ? speed_ / top : 0.0f, 0.0f, 1.0f);
    pitch_ = minPitch + (maxPitch - minPitch) * u;
    volume_ = minVolume + (maxVolume - minVolume) * u;
    if (loop_) world().system<AudioMixer>().setLoop(loop_, volume_, pitch_);
}

}  // namespace engine
