// Registers the car models' wheel drive (CarControllerr, CarPieceFeels) and the
// fuel station and canister components.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {
void registerWheelFuelComponents(engine::ComponentRegistry& r);
}
