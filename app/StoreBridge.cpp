#include "app/StoreBridge.h"

namespace app {

// The store module arrives separately; until then runs keep no saves.
bool openStore(engine::World&, const std::string&, std::string&) { return true; }

}  // namespace app
