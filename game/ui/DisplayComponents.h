// Registers the game's display components: Ui_General and UI_Personal.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {
void registerDisplayComponents(engine::ComponentRegistry& r);
}
