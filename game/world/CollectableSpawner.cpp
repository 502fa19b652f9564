#include "game/world/CollectableSpawner.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/InstancePool.h"

namespace game {

void CollectableSpawner::spawnItem() {
    if (timer <= timeToRespawn) timer += world().time().deltaTime();
    if (timer < timeToRespawn) return;
    if (toSpawn.empty()) {
        engine::log::configFault(gameObject()->path(), "CollectableSpawner", "toSpawn names no template");
    } else {
        world().system<engine::InstancePool>().instantiate(
            toSpawn, transform().position() + engine::Vector3(0.0f, 1.0f, 0.0f), transform().rotation());
    }
    timer = 0.0f;
}

}  // namespace game
