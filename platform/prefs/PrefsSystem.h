// The store as a World subsystem, so game code reaches it with
// world.system<engine::PrefsSystem>(). The runner opens it (at --prefs FILE or
// PrefsStore::defaultPath()) before the first scene loads; used before that,
// it keeps its values in memory and says so in the log.
#pragma once

#include "platform/core/Subsystem.h"
#include "platform/prefs/PrefsStore.h"

#include <string>

namespace engine {

class PrefsSystem : public Subsystem, public PrefsStore {
  public:
    explicit PrefsSystem(World& world) : Subsystem(world) {}

    // Opens the store for a run: the file named on the command line, or the default file when
    // 'file' is empty. A named file that cannot be used is the caller's error (returns false with
    // 'error' set, the store then in memory); the default file failing only logs, and the run
    // goes on with its values in memory. A bad file is set aside in both cases (see PrefsStore).
    bool openForRun(const std::string& file, std::string& error);

    // The World's actions are the store's batches: a frame's writes commit together.
    void actionsBegin() override { beginBatch(); }
    void actionsEnd() override { endBatch(); }
};

}  // namespace engine
