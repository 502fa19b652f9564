#include "game/world/BallDestroy.h"

#include "game/world/Crumpler.h"
#include "game/world/WheelDestroy.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace game {

namespace {
// The other side of a contact as a whole: its rigid body's object, or the collider's
// object for a static side.
engine::GameObject* otherObject(const engine::Collision& c) {
    if (c.rigidbody) return c.rigidbody->gameObject();
    return c.gameObject;
}
bool carriesCrumpler(const engine::Collision& c) {
    engine::GameObject* o = otherObject(c);
    return (o && o->getComponent<Crumpler>()) || (c.gameObject && c.gameObject->getComponent<Crumpler>());
}
}  // namespace

void BallDestroy::onCreate() {
    rb = getComponent<engine::Rigidbody>();
    if (!rb) engine::log::configFault(gameObject()->path(), "BallDestroy", "no Rigidbody on the ball");
}

void BallDestroy::onZoneStay(engine::Collider& other) {
    Crumpler* crumpler = other.gameObject()->getComponent<Crumpler>();
    if (!crumpler) return;
    engine::Rigidbody* body = rb.get();
    if (!body) return;  // reported on create
    const engine::Vector3 w = transform().position();
    const engine::Vector3 k = other.closestPoint(w);
    crumpler->Deform(k, WheelDestroy::GrindForce(w, k, body->velocity(), destructionForce));
}

void BallDestroy::onContactBegin(const engine::Collision& collision) {
    engine::GameObject* o = otherObject(collision);
    // Two independent tests: a player that is also a prop plays both hooks.
    if (o && o->compareTag("Player")) OnPlayerTouch.invoke();
    if (carriesCrumpler(collision)) OnCarTouch.invoke();
}

void BallDestroy::onContactEnd(const engine::Collision& collision) {
    engine::GameObject* o = otherObject(collision);
    if (o && o->compareTag("Player")) OnPlayerExitTouch.invoke();
}

}  // namespace game
