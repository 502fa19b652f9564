/*
 * Declares the enemy registration call without including the component headers.
 */
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {
void registerEnemyComponents(engine::ComponentRegistry& r);
}
