/*
 * Lets the decor components be added to a registry by name.
 */
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {
void registerDecorComponents(engine::ComponentRegistry& r);
}
