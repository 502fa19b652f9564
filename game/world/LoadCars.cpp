#include "game/world/LoadCars.h"

#include "game/progress/SavedProgress.h"
#include "game/world/Arena.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <string>

namespace game {

void LoadCars::onCreate() {
    deactivated = 0;
    Restore(carsLv1, "carsLv1");
    Restore(carsLv2, "carsLv2");
    Restore(carsLv3, "carsLv3");
    Restore(carsLv4, "carsLv4");
    Restore(carsLv5, "carsLv5");
    Restore(carsLv6, "carsLv6");
}

void LoadCars::Restore(const std::vector<engine::Ref<engine::GameObject>>& list, const char* listName) {
    for (size_t i = 0; i < list.size(); ++i) {
        engine::GameObject* prop = list[i].get();
        if (!prop) {
            engine::log::configFault(gameObject()->path(), "LoadCars",
                                     std::string(listName) + "[" + std::to_string(i) + "] is empty");
            continue;
        }
        const Arena* arena = Arena::nearest(*prop);
        if (!arena) {
            engine::log::configFault(prop->path(), "LoadCars", "listed prop lies under no Arena");
            continue;
        }
        if (SavedProgress::isPropDestroyed(world(), prop->name(), arena->gameObject()->name())) {
            prop->setActive(false);
            ++deactivated;
        }
    }
}

}  // namespace game
