#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {
// Registers the world family: arenas, props and their loot, prop grinding, the
// restore of destroyed props, and the money pickups, spawners, money zones and seesaws.
void registerWorldComponents(engine::ComponentRegistry& r);
}  // namespace game
