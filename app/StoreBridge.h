// The executable's link to the save store: opens it at --prefs FILE or the default path.
#pragma once

#include <string>

namespace engine {
class World;
}

namespace app {

bool openStore(engine::World& world, const std::string& path, std::string& error);

}  // namespace app
