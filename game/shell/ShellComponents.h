// Registers the shell's components (start screen, pause and settings flow,
// first-run hint, money popups, gate banner, UI eases).
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {
void registerShellComponents(engine::ComponentRegistry& r);
}
