// Registers the audio components (AudioSource, EngineSound) and the feedback
// "sound" step's player.
#pragma once

namespace engine {

class ComponentRegistry;
void registerAudioComponents(ComponentRegistry& r);

}  // namespace engine
