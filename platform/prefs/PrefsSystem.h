// The store as a World subsystem, so game code reaches it with
// world.system<engine::PrefsSystem>(). The runner opens it (at --prefs FILE or
// PrefsStore::defaultPath()) before the first scene loads; used before that,
// it keeps its values in memory and says so in the log.
#pragma once

#include "platform/core/Subsystem.h"
#include "platform/prefs/PrefsStore.h"

namespace engine {

class PrefsSystem : public Subsystem, public PrefsStore {
  public:
    explicit PrefsSystem(World& world) : Subsystem(world) {}
};

}  // namespace engine
