// Registers every component type the scenes may name: the engine's modules
// first, then the game's families. Safe to call more than once.
#pragma once

namespace game {
void registerAllComponents();
}
