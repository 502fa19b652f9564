#include "game/world/WheelDestroy.h"

#include "game/player/Status_Player.h"
#include "game/world/Crumpler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>

namespace game {

engine::Vector3 WheelDestroy::GrindForce(const engine::Vector3& w, const engine::Vector3& k,
                                         const engine::Vector3& v, float f) {
    // With a positive f, x opposes v.x, while y and z never rise above zero. An offset of (0.5,
    // 0.2, 1), a velocity of (4, -3, 2) and f = 1 give (-2, -0.6, -2).
    return {-(std::fabs(k.x - w.x) * v.x * f), -std::fabs((k.y - w.y) * v.y * f),
            -std::fabs((k.z - w.z) * v.z * f)};
}

void WheelDestroy::onActivate() {
    player = getComponentInParent<Status_Player>();
    rb = getComponentInParent<engine::Rigidbody>();
    if (!rb)
        engine::log::configFault(gameObject()->path(), "WheelDestroy",
                                 "no Rigidbody on the wheel or above it");
    if (!player)
        engine::log::configFault(gameObject()->path(), "WheelDestroy",
                                 "no Status_Player on the wheel or above it");
}

void WheelDestroy::onPhysicsStep() {
    // The step's zone events come after this call: they say afresh whether it grinds.
    grinding_ = false;
    grindStrength_ = 0.0f;
    if (timerCol > 0.0f) {
        timerCol -= world().time().fixedDeltaTime();
        return;
    }
    if (!isCol) return;
    isCol = false;
    Status_Player* p = player.get();
    if (p && p->speed != p->currentSpeed) {
        p->ResetSpeed();
        timerCol = kResetCooldown;
    }
}

void WheelDestroy::onZoneStay(engine::Collider& other) {
    Crumpler* crumpler = other.gameObject()->getComponent<Crumpler>();
    if (!crumpler) return;
    engine::Rigidbody* body = rb.get();
    if (!body) return;  // reported on activate
    const engine::Vector3 w = transform().position();
    const engine::Vector3 k = other.closestPoint(w);
    const engine::Vector3 force = GrindForce(w, k, body->velocity(), destructionForce);
    crumpler->Deform(k, force);
    const float strength = force.magnitude();
    if (!grinding_ || strength > grindStrength_) {
        grindContact_ = k;
        grindStrength_ = strength;
    }
    grinding_ = true;
    // Without a stat sheet (reported on activate) the prop is still dented.
    Status_Player* p = player.get();
    if (p && !p->isReserve && destructionForce != 0.0f) {
        // The car runs at speed * (1 - Hardness / (100 * destructionForce)) while it grinds.
        p->currentSpeed = p->speed + p->speed * (crumpler->Hardness / (-100.0f) / destructionForce);
    }
    isCol = true;
}

}  // namespace game
