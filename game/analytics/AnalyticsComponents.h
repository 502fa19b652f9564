/*
 * Lets the analytics component be added to a component registry by name.
 */
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {
void registerAnalyticsComponents(engine::ComponentRegistry& r);
}
