#include "game/world/FallRespawn.h"

#include "game/progress/SavedProgress.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <optional>

namespace game {

void FallRespawn::onStart() {
    startPosition = gameObject()->transform().position();
    rb = getComponent<engine::Rigidbody>();
}

bool FallRespawn::lost() const {
    const engine::Vector3 p = gameObject()->transform().position();
    // A non-finite height (a body blown up by the solver) is as lost as a fallen one.
    if (!(p.y >= fallHeight)) return true;
    if (ground == engine::LayerMask::none()) return false;
    return !world().system<engine::PhysicsWorld>().raycast(p, {0, -1, 0}, groundProbe, ground).has_value();
}

void FallRespawn::onPhysicsStep() {
    if (!lost()) {
        fallen = 0.0f;
        return;
    }
    fallen += world().time().fixedDeltaTime();
    if (fallen >= respawnDelay) Respawn();
}

void FallRespawn::Respawn() {
    engine::Vector3 at = startPosition;
    if (auto spawn = useSpawnPoint ? SavedProgress::readSpawnPoint(world()) : std::nullopt) {
        const engine::Vector3 p = *spawn;
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && p.y >= fallHeight) at = p;
    }
    gameObject()->transform().setPosition(at);
    if (engine::Rigidbody* body = rb.get()) {
        body->setVelocity({0, 0, 0});
        body->setAngularVelocity({0, 0, 0});
    }
    fallen = 0.0f;
    ++respawns;
    engine::log::info("car fell out of the world; back at the spawn point (", at.x, ", ", at.y, ", ", at.z,
                      ")");
    onRespawn.invoke();
}

}  // namespace game
