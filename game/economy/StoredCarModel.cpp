#include "game/economy/StoredCarModel.h"

#include "game/player/Player_Basics.h"
#include "game/progress/SavedProgress.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <string>

namespace game {

void StoredCarModel::onCreate() {
    engine::GameObject* player = world().findWithTag("Player");
    Player_Basics* basics = player ? player->getComponent<Player_Basics>() : nullptr;
    if (!basics) {
        engine::log::configFault(gameObject()->path(), "StoredCarModel",
                                 "no Player_Basics on the object tagged \"Player\"");
        return;
    }
    const auto& cars = basics->Cars();
    auto usable = [&](int k) {
        return k >= 0 && k < static_cast<int>(cars.size()) && cars[static_cast<size_t>(k)];
    };
    int k = SavedProgress::readInt(world(), SaveKeys::indexBuyCar);
    if (!usable(k)) {
        engine::log::configFault(
            gameObject()->path(), "StoredCarModel",
            "stored indexBuyCar " + std::to_string(k) + " has no car model; using model 0");
        k = 0;
        if (!usable(k)) return;
    }
    cars[static_cast<size_t>(k)]->setActive(true);
    active = k;
}

}  // namespace game
