// Registration of colliders, bodies and wheels, and the Bullet structure built from the scene.
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/internal/PhysicsAccess.h"
#include "platform/physics/internal/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_detail;

namespace {

// A rigid body of a Rigidbody component that is registered, or null.
BodyData* registeredBodyOf(GameObject* o) {
    for (const auto& comp : o->components())
        if (auto* rb = comp->as<Rigidbody>())
            if (PhysicsAccess::data(*rb)->registered) return PhysicsAccess::data(*rb);
    return nullptr;
}

// The search starts at the object itself and stops at the first match, so a nested body takes the
// colliders below it away from the outer one.
BodyData* nearestBody(GameObject* o) {
    for (; o; o = o->parent())
        if (BodyData* b = registeredBodyOf(o)) return b;
    return nullptr;
}

// A root object has depth 0. syncScene sorts bodies by this value.
int depthOf(const GameObject* o) {
    int d = 0;
    for (; o->parent(); o = o->parent()) ++d;
    return d;
}

// Bullet's per-step damping (v *= (1 - d)^dt) matching v *= 1 / (1 + drag·dt) per step.
float dampingFor(float drag, float dt) {
    // With drag 1 and a step of 0.02, perStep is 1 / 1.02 = 0.9804; to the power 50 that is 0.371,
    // so the damping is about 0.629. Bullet then multiplies by 0.371^0.02, which is 0.9804 again.
    // The check on dt also avoids a division by zero.
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    float perStep = 1.0f / (1.0f + drag * dt);
    return mathf::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

// Bullet scales forces and impulses per world axis with this factor: 0 freezes an axis, 1 leaves
// it free.
btVector3 linearFactorFor(RigidbodyConstraints c) {
    return {hasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            hasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            hasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

btVector3 angularFactorFor(RigidbodyConstraints c) {
    return {hasConstraint(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            hasConstraint(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            hasConstraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

}  // namespace

// ---------------------------------------------------------------- registration

void PhysicsWorld::addCollider(Collider& c) {
    ColliderData& cd = *PhysicsAccess::data(c);
    if (cd.registered) return;
    cd.registered = true;
    cd.shapeDirty = true;
    d_->colliders.push_back(&cd);
    d_->structureDirty = true;
    ++d_->changes;
}

namespace {
// Wakes the sleeping bodies whose bounds touch an object's bounds: scenery that moves or goes
// away must not leave bodies resting on nothing.
struct WakeCallback : btBroadphaseAabbCallback {
    const btCollisionObject* self = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o != self && o->getUserIndex() == kBodyObject && !o->isActive()) o->activate(true);
        // Returning true lets the search go on, so every overlapping body is visited and not just
        // the first.
        return true;
    }
};

// An object that is null or has no broadphase handle has no bounds to search with, so nothing is
// woken.
void wakeAround(WorldData& d, const btCollisionObject* o) {
    const btBroadphaseProxy* h = o ? o->getBroadphaseHandle() : nullptr;
    if (!h) return;
    WakeCallback cb;
    cb.self = o;
    // The margin catches bodies that rest with a small gap: with a top at 1.00 a sleeper whose
    // bounds begin at 1.03 is still found, as the search reaches 1.05.
    const btVector3 pad(0.05f, 0.05f, 0.05f);
    d.broadphase.aabbTest(h->m_aabbMin - pad, h->m_aabbMax + pad, cb);
}

void detachBodyShape(WorldData& d, BodyData& b) {
    ++d.changes;
    if (b.inWorld) noteChange(d, b.body.get());
    if (b.inWorld) wakeAround(d, b.body.get());
    if (b.inWorld) d.dyn.removeRigidBody(b.body.get());
    b.inWorld = false;
    if (b.body) b.body->setCollisionShape(&b.empty);
    b.compound.reset();
    b.dirty = true;
}
}  // namespace

void PhysicsWorld::removeCollider(Collider& c) {
    WorldData& d = *d_;
    ColliderData& cd = *PhysicsAccess::data(c);
    if (!cd.registered) return;
    // Exits and contact ends for the pairs this collider is in, delivered now while it still exists.
    EventBuffer events;
    PhysicsWorldEvents::removalEvents(d, cd, events);
    if (cd.body) {
        detachBodyShape(d, *cd.body);
        auto& list = cd.builtTrigger ? cd.body->triggers : cd.body->solids;
        list.erase(std::remove(list.begin(), list.end(), &cd), list.end());
    }
    if (cd.inWorld) {
        noteChange(d, cd.object.get());
        wakeAround(d, cd.object.get());
        d.dyn.removeCollisionObject(cd.object.get());
    }
    cd.inWorld = false;
    cd.object.reset();
    cd.shape.reset();
    cd.triangleMesh.reset();
    cd.shapeDirty = true;
    cd.body = nullptr;
    cd.registered = false;
    d.colliders.erase(std::remove(d.colliders.begin(), d.colliders.end(), &cd), d.colliders.end());
    d.structureDirty = true;
    ++d.changes;
    PhysicsWorldEvents::deliver(d, events);
}

void PhysicsWorld::forgetCollider(Collider& c) {
    removeCollider(c);
    PhysicsWorldEvents::forget(*d_, PhysicsAccess::data(c), nullptr);
}

void PhysicsWorld::forgetBody(Rigidbody& b) {
    removeBody(b);
    PhysicsWorldEvents::forget(*d_, nullptr, &b);
}

void PhysicsWorld::colliderChanged(Collider& c) {
    ColliderData& cd = *PhysicsAccess::data(c);
    cd.shapeDirty = true;
    if (cd.body) detachBodyShape(*d_, *cd.body);
    d_->structureDirty = true;
    ++d_->changes;
}

void PhysicsWorld::addBody(Rigidbody& b) {
    BodyData& bd = *PhysicsAccess::data(b);
    if (bd.registered) return;
    bd.registered = true;
    bd.dirty = true;
    d_->bodies.push_back(&bd);
    d_->structureDirty = true;
    ++d_->changes;
}

void PhysicsWorld::removeBody(Rigidbody& b) {
    WorldData& d = *d_;
    BodyData& bd = *PhysicsAccess::data(b);
    if (!bd.registered) return;
    if (bd.body) {
        b.velocity_ = fromBt(bd.body->getLinearVelocity());
        b.angularVelocity_ = fromBt(bd.body->getAngularVelocity());
    }
    detachBodyShape(d, bd);
    bd.body.reset();
    for (ColliderData* c : bd.solids) {
        c->body = nullptr;
        c->shapeDirty = true;  // static again: a mesh is a triangle mesh once more
    }
    for (ColliderData* c : bd.triggers) {
        c->body = nullptr;
        c->shapeDirty = true;
    }
    bd.solids.clear();
    bd.triggers.clear();
    bd.wheels.clear();
    bd.registered = false;
    bd.kinematicValid = false;
    d.bodies.erase(std::remove(d.bodies.begin(), d.bodies.end(), &bd), d.bodies.end());
    d.structureDirty = true;
    ++d.changes;
}

void PhysicsWorld::bodyChanged(Rigidbody& b, bool rebuild) {
    BodyData& bd = *PhysicsAccess::data(b);
    if (rebuild) {
        detachBodyShape(*d_, bd);
        return;
    }
    if (!bd.body) return;
    btRigidBody& rb = *bd.body;
    const float dt = world().time().fixedDeltaTime();
    rb.setDamping(dampingFor(b.drag(), dt), dampingFor(b.angularDrag(), dt));
    rb.setLinearFactor(linearFactorFor(b.constraints()));
    rb.setAngularFactor(angularFactorFor(b.constraints()));
    if (b.useGravity()) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(toBt(d_->gravity));
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    rb.activate(true);
}

void PhysicsWorld::addWheel(WheelCollider& w) {
    if (std::find(d_->wheels.begin(), d_->wheels.end(), &w) == d_->wheels.end()) d_->wheels.push_back(&w);
    d_->structureDirty = true;
    ++d_->changes;
}

void PhysicsWorld::removeWheel(WheelCollider& w) {
    d_->wheels.erase(std::remove(d_->wheels.begin(), d_->wheels.end(), &w), d_->wheels.end());
    for (BodyData* b : d_->bodies)
        b->wheels.erase(std::remove(b->wheels.begin(), b->wheels.end(), &w), b->wheels.end());
    ++d_->changes;
}

// ---------------------------------------------------------------- structure

namespace {

void placeStatic(WorldData& d, ColliderData& c) {
    if (c.inWorld) {
        ++d.changes;
        noteChange(d, c.object.get());
        wakeAround(d, c.object.get());
        d.dyn.removeCollisionObject(c.object.get());
        c.inWorld = false;
    }
    if (c.shapeDirty || !c.shape) buildColliderShape(c, false);
    if (!c.shape) return;
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    o.setUserPointer(&c);
    c.builtTrigger = c.owner->isTrigger();
    o.setUserIndex(c.builtTrigger ? kTriggerObject : kStaticObject);
    // A trigger riding on a body is moved by us every step: kinematic, so it meets static scenery.
    int flags = c.body && c.builtTrigger ? btCollisionObject::CF_KINEMATIC_OBJECT
                                         : btCollisionObject::CF_STATIC_OBJECT;
    if (c.builtTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setFriction(c.owner->friction());
    o.setRestitution(c.owner->bounciness());
    btTransform frame = colliderFrame(*c.owner);
    if (c.body)
        frame = toBt(c.body->owner->transform().position(), c.body->owner->transform().rotation()) *
                c.localToBody;
    o.setWorldTransform(frame * c.shapeLocal);
    d.dyn.addCollisionObject(
        &o, c.builtTrigger ? btBroadphaseProxy::SensorTrigger : btBroadphaseProxy::StaticFilter,
        btBroadphaseProxy::AllFilter);
    // Static scenery sleeps, as Bullet's own static bodies do, so resting bodies cost nothing; a
    // trigger riding on a body never sleeps.
    o.forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.inWorld = true;
    ++d.changes;
    noteChange(d, &o);
    wakeAround(d, &o);
    c.stamp = c.owner->transform().changeStamp();
    c.layer = c.owner->gameObject()->layer();
}

void rebuildBody(WorldData& d, BodyData& b) {
    Rigidbody& rb = *b.owner;
    Vector3 v = BodyAccess::velocity(rb), w = BodyAccess::angularVelocity(rb);
    if (b.body) {
        v = fromBt(b.body->getLinearVelocity());
        w = fromBt(b.body->getAngularVelocity());
    }
    detachBodyShape(d, b);
    b.layer = rb.gameObject()->layer();
    // Solid children: shapes, poses, centre of mass.
    float totalVolume = 0.0f;
    Vector3 weighted;
    for (size_t i = 0; i < b.solids.size(); ++i) {
        ColliderData& c = *b.solids[i];
        if (c.inWorld) {
            noteChange(d, c.object.get());
            d.dyn.removeCollisionObject(c.object.get());
            c.inWorld = false;
        }
        c.object.reset();
        if (c.shapeDirty || !c.shape) buildColliderShape(c, true);
        c.localToBody = relativeTo(b, *c.owner);
        c.childIndex = static_cast<int>(i);
        c.builtTrigger = false;
        c.layer = c.owner->gameObject()->layer();
        Vector3 centre = fromBt(c.localToBody * toBt(c.volumeCenter));
        totalVolume += c.volume;
        weighted += centre * c.volume;
    }
    if (BodyAccess::comSet(rb))
        b.com = BodyAccess::com(rb);
    else if (totalVolume > 0.0f)
        b.com = weighted / totalVolume;
    else
        b.com = Vector3::zero();
    const btTransform comInv(btQuaternion::getIdentity(), -toBt(b.com));

    btCollisionShape* shape = &b.empty;
    bool direct = false;
    if (b.solids.size() == 1 && b.solids[0]->shape) {
        btTransform child = comInv * b.solids[0]->localToBody * b.solids[0]->shapeLocal;
        if (sameTransform(child, btTransform::getIdentity())) {
            shape = b.solids[0]->shape.get();
            direct = true;
        }
    }
    if (!direct && !b.solids.empty()) {
        b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
        for (ColliderData* c : b.solids) {
            // Keep child indices aligned with 'solids' even for colliders without a shape.
            btCollisionShape* s = c->shape ? c->shape.get() : static_cast<btCollisionShape*>(&b.empty);
            b.compound->addChildShape(comInv * c->localToBody * c->shapeLocal, s);
        }
        shape = b.compound.get();
    }

    const bool kinematic = rb.isKinematic();
    const float mass = kinematic ? 0.0f : rb.mass();
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (shape == &b.empty)
            inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a 0.5 m ball's inertia for a body without shapes
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
        b.body->updateInertiaTensor();
    }
    btRigidBody& body = *b.body;
    body.setUserPointer(&b);
    body.setUserIndex(kBodyObject);
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    if (kinematic)
        body.setActivationState(DISABLE_DEACTIVATION);
    else if (body.getActivationState() == DISABLE_DEACTIVATION)
        body.forceActivationState(ACTIVE_TAG);
    body.setSleepingThresholds(0.1f, 0.1f);
    if (!b.solids.empty()) {
        body.setFriction(b.solids[0]->owner->friction());
        body.setRestitution(b.solids[0]->owner->bounciness());
    }
    const btTransform pose = bodyTransformFor(b);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.setCenterOfMassTransform(pose);
    d.dyn.addRigidBody(&body,
                       kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter,
                       btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    noteChange(d, &body);
    // Gravity, damping and constraints (addRigidBody gave it the world's gravity).
    PhysicsAccess::bodyChanged(d.self, rb, false);
    if (!kinematic) {
        body.setLinearVelocity(toBt(v) * body.getLinearFactor());
        body.setAngularVelocity(toBt(w) * body.getAngularFactor());
    } else {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    b.lastKinematic = pose;
    b.kinematicValid = true;
    b.stamp = rb.transform().changeStamp();
    for (ColliderData* c : b.solids) c->stamp = c->owner->transform().changeStamp();
    // Triggers ride on the body as their own objects.
    for (ColliderData* c : b.triggers) {
        c->localToBody = relativeTo(b, *c->owner);
        placeStatic(d, *c);
    }
    b.dirty = false;
}

}  // namespace

void PhysicsWorld::syncScene() {
    WorldData& d = *d_;
    // Everything that makes work here moves the change count (or leaves a collider unplaced).
    if (!d.structureDirty && !d.unplaced && d.syncedChanges == d.changes) return;
    if (d.structureDirty) {
        d.structureDirty = false;
        // Which body each collider belongs to; a body whose member list changes is rebuilt.
        for (BodyData* b : d.bodies) {
            b->wheels.clear();
            b->depth = depthOf(b->owner->gameObject());
        }
        std::unordered_map<BodyData*, std::pair<std::vector<ColliderData*>, std::vector<ColliderData*>>>
            fresh;
        for (ColliderData* c : d.colliders) {
            BodyData* nb = nearestBody(c->owner->gameObject());
            const bool trigger = c->owner->isTrigger();
            if (nb != c->body || trigger != c->builtTrigger) {
                // Any compound that used this collider's shape lets go of it before it is rebuilt.
                if (c->body) detachBodyShape(d, *c->body);
                if (nb) detachBodyShape(d, *nb);
                c->body = nb;
                c->shapeDirty = true;
            }
            if (nb) (trigger ? fresh[nb].second : fresh[nb].first).push_back(c);
        }
        for (BodyData* b : d.bodies) {
            auto it = fresh.find(b);
            std::vector<ColliderData*> solids, triggers;
            if (it != fresh.end()) {
                solids = std::move(it->second.first);
                triggers = std::move(it->second.second);
            }
            if (solids != b->solids || triggers != b->triggers) detachBodyShape(d, *b);
            b->solids = std::move(solids);
            b->triggers = std::move(triggers);
        }
        for (WheelCollider* w : d.wheels) {
            if (BodyData* b = nearestBody(w->gameObject()))
                b->wheels.push_back(w);
            else
                log::configFault(w->gameObject()->path(), "WheelCollider",
                                 "no Rigidbody on the object or a parent");
        }
        std::stable_sort(d.bodies.begin(), d.bodies.end(),
                         [](const BodyData* a, const BodyData* b) { return a->depth < b->depth; });
    }
    for (ColliderData* c : d.colliders) {
        if (c->body) {
            if (c->shapeDirty) detachBodyShape(d, *c->body);
            continue;
        }
        if (c->shapeDirty || !c->inWorld || c->builtTrigger != c->owner->isTrigger()) placeStatic(d, *c);
    }
    for (BodyData* b : d.bodies)
        if (b->dirty || !b->inWorld) rebuildBody(d, *b);
    d.unplaced = false;
    for (ColliderData* c : d.colliders)
        if (!c->body && !c->inWorld) d.unplaced = true;
    d.syncedChanges = d.changes;
}

// Drops the records outright; no exit events are delivered from here.
void PhysicsWorld::sceneUnloading() {
    d_->zones.clear();
    d_->contacts.clear();
}

// ---------------------------------------------------------------- poses in and out of the step

namespace {
// A layer set by code since the last look counts as a change of the scene.
void noteLayer(WorldData& d, int& seen, int now) {
    if (seen == now) return;
    seen = now;
    ++d.changes;
    noteChangeEverywhere(d);
}
}  // namespace

namespace {
constexpr size_t kChangedBounds = 64;
}  // namespace

void physics_detail::noteChange(WorldData& d, const btVector3& min, const btVector3& max) {
    if (d.changedEverywhere) return;
    if (d.changedBounds.size() >= 2 * kChangedBounds) {
        d.changedEverywhere = true;
        return;
    }
    d.changedBounds.push_back(min);
    d.changedBounds.push_back(max);
}

void physics_detail::noteChange(WorldData& d, const btCollisionObject* o) {
    const btBroadphaseProxy* h = o ? o->getBroadphaseHandle() : nullptr;
    if (h)
        noteChange(d, h->m_aabbMin, h->m_aabbMax);
    else
        noteChangeEverywhere(d);
}

void physics_detail::noteChangeEverywhere(WorldData& d) {
    d.changedEverywhere = true;
}

void physics_detail::clearChanges(WorldData& d) {
    if (d.changedBounds.capacity() == 0) d.changedBounds.reserve(2 * kChangedBounds);
    d.changedBounds.clear();
    d.changedEverywhere = false;
}

bool physics_detail::changedAlong(const WorldData& d, const btVector3& from, const btVector3& to) {
    if (d.changedEverywhere) return true;
    btVector3 mn = from, mx = from;
    mn.setMin(to);
    mx.setMax(to);
    for (size_t i = 0; i + 1 < d.changedBounds.size(); i += 2)
        if (TestAabbAgainstAabb2(mn, mx, d.changedBounds[i], d.changedBounds[i + 1])) return true;
    return false;
}

// Pushes poses set by code into the simulation; kinematic bodies follow their transforms.
void physics_detail::pushPoses(WorldData& d) {
    for (BodyData* b : d.bodies) {
        if (!b->inWorld) continue;
        btRigidBody& body = *b->body;
        const uint64_t stamp = b->owner->transform().changeStamp();
        noteLayer(d, b->layer, b->owner->gameObject()->layer());
        // A collider whose transform changed since the last push and kept its scale; one
        // whose scale changed has its shape (and so the body) rebuilt instead.
        auto movedOnly = [&d, b](ColliderData* c) {
            noteLayer(d, c->layer, c->owner->gameObject()->layer());
            const uint64_t cs = c->owner->transform().changeStamp();
            if (cs == c->stamp) return false;
            c->stamp = cs;
            if (!(c->owner->transform().lossyScale() == c->builtScale)) {
                c->shapeDirty = true;
                b->dirty = true;
                return false;
            }
            return true;
        };
        bool childMoved = false;
        for (ColliderData* c : b->solids) {
            if (!movedOnly(c)) continue;
            btTransform rel = relativeTo(*b, *c->owner);
            if (!sameTransform(rel, c->localToBody)) {
                childMoved = true;
                c->localToBody = rel;
            }
        }
        for (ColliderData* c : b->triggers)
            if (movedOnly(c)) c->localToBody = relativeTo(*b, *c->owner);
        if (childMoved) {
            // Moving a collider inside its body changes the compound (and the centre of mass).
            b->dirty = true;
        }
        if (b->dirty) {
            rebuildBody(d, *b);
            continue;
        }
        if (b->owner->isKinematic()) {
            // Bullet derives the kinematic velocity from the last pose to this one.
            if (stamp != b->stamp) {
                // Its bounds follow in the step: queries until then look where it was.
                noteChange(d, &body);
                const btTransform pose = bodyTransformFor(*b);
                btVector3 mn, mx;
                body.getCollisionShape()->getAabb(pose, mn, mx);
                noteChange(d, mn, mx);
                body.setWorldTransform(pose);
                b->stamp = stamp;
                ++d.changes;
            }
        } else if (stamp != b->stamp) {
            ++d.changes;
            const btTransform pose = bodyTransformFor(*b);
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            body.activate(true);
            noteChange(d, &body);
            d.dyn.updateSingleAabb(&body);
            noteChange(d, &body);
            b->stamp = stamp;
        }
    }
    for (ColliderData* c : d.colliders) {
        if (c->body || !c->inWorld) continue;
        noteLayer(d, c->layer, c->owner->gameObject()->layer());
        const uint64_t cs = c->owner->transform().changeStamp();
        if (cs == c->stamp) continue;
        if (!(c->owner->transform().lossyScale() == c->builtScale)) {
            c->shapeDirty = true;
            placeStatic(d, *c);
            continue;
        }
        c->stamp = cs;
        ++d.changes;
        // Bodies resting on moved scenery must notice: wake them at the old and the new place.
        wakeAround(d, c->object.get());
        noteChange(d, c->object.get());
        c->object->setWorldTransform(colliderFrame(*c->owner) * c->shapeLocal);
        d.dyn.updateSingleAabb(c->object.get());
        noteChange(d, c->object.get());
        wakeAround(d, c->object.get());
    }
}

// Hands the requests gathered since the last call to Bullet, which must happen before the step.
// Bodies outside the world keep theirs until they are built.
void physics_detail::applyPending(WorldData& d, float dt) {
    for (BodyData* b : d.bodies) {
        if (!b->inWorld) continue;
        btRigidBody& body = *b->body;
        if (b->hasPending && !b->owner->isKinematic()) {
            const btVector3 lf = body.getLinearFactor();
            body.applyCentralForce(b->force);
            body.applyTorque(b->torque);
            // An impulse is divided by the mass, a velocity change is not: impulse 4 on mass 2
            // adds 2. The factor is applied by hand because setLinearVelocity ignores it, unlike
            // applyCentralForce.
            body.setLinearVelocity(body.getLinearVelocity() +
                                   (b->impulse * body.getInvMass() + b->velocityChange) * lf);
            // The world-space inverse inertia turns the angular impulse into a change of spin;
            // angularVelocityChange is added as it stands.
            btVector3 dw = body.getInvInertiaTensorWorld() * b->angularImpulse + b->angularVelocityChange;
            body.setAngularVelocity(body.getAngularVelocity() + dw * body.getAngularFactor());
            body.activate(true);
        }
        // Cleared for kinematic bodies too, so forces given to one do not strike later when it
        // becomes dynamic.
        b->force = b->torque = b->impulse = b->angularImpulse = b->velocityChange = b->angularVelocityChange =
            btVector3(0, 0, 0);
        b->hasPending = false;
        (void)dt;
    }
}

void physics_detail::writeBack(WorldData& d) {
    for (BodyData* b : d.bodies) {
        if (!b->inWorld || b->owner->isKinematic()) continue;
        // A sleeping body is skipped unless its transform was changed, for instance by a parent
        // body written earlier in this loop; then the simulated pose is put back.
        if (!b->body->isActive() && b->stamp == b->owner->transform().changeStamp()) continue;
        Vector3 pos;
        Quaternion rot;
        // Converts from Bullet's pose at the centre of mass to the pose of the object's own
        // origin.
        objectPoseFrom(*b, b->body->getWorldTransform(), pos, rot);
        b->owner->transform().setPositionAndRotation(pos, rot);
    }
    // Record what the simulation wrote so it does not count as a change made by code.
    for (BodyData* b : d.bodies) {
        // This needs a loop of its own: writing one body can move objects that belong to another,
        // so stamps are final only after all poses are written.
        if (!b->inWorld) continue;
        b->stamp = b->owner->transform().changeStamp();
        for (ColliderData* c : b->solids) c->stamp = c->owner->transform().changeStamp();
        const Transform& t = b->owner->transform();
        const btTransform frame = toBt(t.position(), t.rotation());
        for (ColliderData* c : b->triggers) {
            c->stamp = c->owner->transform().changeStamp();
            if (!c->inWorld) continue;
            // Triggers are separate objects that Bullet does not carry along, so they are set to
            // the body's new pose here, and their bounds are refreshed by hand.
            c->object->setWorldTransform(frame * c->localToBody * c->shapeLocal);
            d.dyn.updateSingleAabb(c->object.get());
        }
    }
}

}  // namespace engine
