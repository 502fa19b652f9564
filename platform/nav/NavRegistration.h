// Registers the navigation components and their scene fields.
#pragma once

namespace engine {

class ComponentRegistry;

void registerNavComponents(ComponentRegistry& registry);

}  // namespace engine
