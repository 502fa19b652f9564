// Registers the game's display components: Ui_General, UI_Personal and the HUD's HudFuel.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {
void registerDisplayComponents(engine::ComponentRegistry& r);
}
