#include "game/analytics/AnalyticsComponents.h"

#include "game/analytics/VanticManager.h"
#include "platform/scene/Registry.h"

namespace game {

void registerAnalyticsComponents(engine::ComponentRegistry& r) {
    // The key is a build setting, not scene data: no field for it.
    r.add<VanticManager>("VanticManager");
}

}  // namespace game
