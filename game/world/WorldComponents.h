#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {
// Registers the world family: arenas, props and their loot, prop grinding, and the
// restore of destroyed props.
void registerWorldComponents(engine::ComponentRegistry& r);
}  // namespace game
