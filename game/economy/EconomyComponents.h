// Registers the economy family: the shop (PopUpBuyArea, PPrefsUpgrades, ButtonUpgrade) and the
// car model switch of scenes without it (StoredCarModel).
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {
void registerEconomyComponents(engine::ComponentRegistry& r);
}
