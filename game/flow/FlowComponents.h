/*
 * Declares the call that adds the flow components to a registry.
 */
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {
void registerFlowComponents(engine::ComponentRegistry& r);
}
