// The registry as text: every component type with its execution order, the engine calls it
// takes (hooks), its fields (type and the value a new component has) and its methods. Types
// are sorted by name, fields and methods kept in their registration order, so the same
// registry always gives the same text (scripts/gen_components.py makes docs/COMPONENTS.md of it).
//
//   type Status_Player order -50
//     hooks onStart onFrame
//     field Gas: float = 100
//     readonly isGrounded: bool
//     method AddPoints(float)
#pragma once

#include <string>

namespace engine {

class ComponentRegistry;

std::string listComponents(const ComponentRegistry& registry);

}  // namespace engine
