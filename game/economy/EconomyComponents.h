// Registers the economy family: the shop (PopUpBuyArea, PPrefsUpgrades, ButtonUpgrade).
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {
void registerEconomyComponents(engine::ComponentRegistry& r);
}
