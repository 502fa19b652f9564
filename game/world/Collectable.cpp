#include "game/world/Collectable.h"

#include "game/player/Status_Player.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace game {

void Collectable::onStart() {
    player = world().findWithTag("Player");
    rb = getComponent<engine::Rigidbody>();
}

void Collectable::onZoneEnter(engine::Collider& other) {
    // A pickup that already follows a target ignores every later touch.
    if (tofollow || !other.gameObject()->compareTag("Player")) return;
    tofollow = other.gameObject();
    onCollectedFeel.invoke();
}

void Collectable::MoveTowards() {
    if (!tofollow) return;
    if (!rb) {
        engine::log::configFault(gameObject()->path(), "Collectable", "no Rigidbody on the pickup");
        return;
    }
    const engine::Vector3 target = tofollow->transform().position();
    const engine::Vector3 here = transform().position();
    // This frame's velocity uses the offset as it was before this frame's shrink step.
    const engine::Vector3 offset = offSet;
    distancereduct();
    // The fixed step, not the frame time: the velocity is the remaining distance times a gain.
    rb->setVelocity((target - here + offset) * (speed * world().time().fixedDeltaTime()));
    rb->setUseGravity(false);
    if (myCollider) myCollider->setEnabled(false);

    if (engine::Vector3::distance(transform().position(), tofollow->transform().position()) < 1.0f)
        getCollected();
}

void Collectable::distancereduct() {
    if (offSet == engine::Vector3::zero()) return;
    t += world().time().deltaTime();
    if (t <= 0.2f) return;
    const float step = speed * world().time().fixedDeltaTime();
    // Only positive components shrink; one may step below zero and then stays there.
    if (offSet.x > 0.0f) offSet.x -= step;
    if (offSet.y > 0.0f) offSet.y -= step;
    if (offSet.z > 0.0f) offSet.z -= step;
    t = 0.0f;
}

void Collectable::getCollected() {
    if (tofollow->compareTag("Player")) {
        Status_Player* stat = player ? player->getComponent<Status_Player>() : nullptr;
        if (stat)
            stat->AddPoints(value);
        else
            engine::log::configFault(gameObject()->path(), "Collectable",
                                     "no Status_Player on the object tagged \"Player\"");
    }
    world().destroy(gameObject(), timeBeforeSelfDestruct);
    // Removing the component at once stops the flight and any second payment; the object
    // lingers for its effects until the scheduled removal.
    world().destroy(this);
}

}  // namespace game
