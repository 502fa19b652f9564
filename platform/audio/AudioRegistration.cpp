#include "platform/audio/AudioRegistration.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/scene/Registry.h"

namespace engine {

namespace {
// A sound named in a scene must exist when the scene loads, not only when it first plays.
void knownSound(const std::string& name, LoadContext& ctx) {
    if (!name.empty() && !SoundBank::instance().find(name))
        ctx.error("unknown sound \"" + name + "\" (no content/sounds/" + name + ".json)");
}
}  // namespace

void registerAudioComponents(ComponentRegistry& r) {
    r.add<AudioSource>("AudioSource")
        .field("sound", &AudioSource::sound, knownSound)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnStart", &AudioSource::playOnStart)
        .readonly("isPlaying", &AudioSource::isPlaying)
        .method("Play", &AudioSource::Play)
        .method("PlaySound", &AudioSource::PlaySound, knownSound)
        .method("Stop", &AudioSource::Stop);
    r.add<TouchSound>("TouchSound")
        .field("sound", &TouchSound::sound, knownSound)
        .field("layers", &TouchSound::layers)
        .field("volume", &TouchSound::volume)
        .field("hold", &TouchSound::hold)
        .readonly("touching", &TouchSound::touching);
    r.add<ProximitySound>("ProximitySound")
        .field("sound", &ProximitySound::sound, knownSound)
        .field("tag", &ProximitySound::tag)
        .field("radius", &ProximitySound::radius)
        .field("rearm", &ProximitySound::rearm)
        .readonly("playCount", &ProximitySound::playCount);
    r.add<EngineSound>("EngineSound")
        .field("sound", &EngineSound::sound, knownSound)
        .field("minPitch", &EngineSound::minPitch)
        .field("maxPitch", &EngineSound::maxPitch)
        .field("minVolume", &EngineSound::minVolume)
        .field("maxVolume", &EngineSound::maxVolume)
        .field("topSpeed", &EngineSound::topSpeed)
        .readonly("pitch", &EngineSound::currentPitch)
        .readonly("volume", &EngineSound::currentVolume)
        .readonly("speed", &EngineSound::speed);
}

}  // namespace engine
