// Registers the player's car components: Status_Player, Player_Basics,
// GrowupAUX and Joystick_Inputs.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {
void registerPlayerComponents(engine::ComponentRegistry& r);
}
