#include "app/StoreBridge.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsSystem.h"

namespace app {

// A store that cannot be backed by a file still lets the game run (in memory, with an
// error in the log): losing saves must not stop play.
bool openStore(engine::World& world, const std::string& path, std::string&) {
    auto& store = world.system<engine::PrefsSystem>();
    std::string file = path.empty() ? engine::PrefsStore::defaultPath() : path;
    // A store that is only readable has said so itself (progress loaded, nothing saved).
    if (!store.open(file) && !store.readOnly())
        engine::log::error("prefs: progress will not be saved this run (", file, ")");
    return true;
}

}  // namespace app
