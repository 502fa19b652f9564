#include "platform/physics/PhysicsWorld.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/SceneManager.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_detail;

// ================================================================ helpers

namespace physics_detail {

int nextObjectId() {
    static int next = 0;
    return ++next;
}

int layerOf(const btCollisionObject* o) {
    switch (o->getUserIndex()) {
        case kStaticObject:
        case kTriggerObject:
            return static_cast<const ColliderData*>(o->getUserPointer())->owner->gameObject()->layer();
        case kBodyObject:
            return static_cast<const BodyData*>(o->getUserPointer())->owner->gameObject()->layer();
        default:
            return 0;
    }
}

ColliderData* colliderOf(const btCollisionObject* o, int childIndex) {
    switch (o->getUserIndex()) {
        case kStaticObject:
        case kTriggerObject:
            return static_cast<ColliderData*>(o->getUserPointer());
        case kBodyObject: {
            auto* b = static_cast<BodyData*>(o->getUserPointer());
            if (b->solids.size() == 1) return b->solids[0];
            if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size()))
                return b->solids[static_cast<size_t>(childIndex)];
            return nullptr;
        }
        default:
            return nullptr;
    }
}

btTransform colliderFrame(const Collider& c) {
    return toBt(c.transform().position(), c.transform().rotation());
}

btTransform bodyTransformFor(const BodyData& b) {
    const Transform& t = b.owner->transform();
    btTransform frame = toBt(t.position(), t.rotation());
    return frame * btTransform(btQuaternion::getIdentity(), toBt(b.com));
}

void objectPoseFrom(const BodyData& b, const btTransform& t, Vector3& pos, Quaternion& rot) {
    btTransform frame = t * btTransform(btQuaternion::getIdentity(), -toBt(b.com));
    pos = fromBt(frame.getOrigin());
    rot = fromBt(frame.getRotation());
}

bool FilterCallback::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    const int k0 = o0->getUserIndex(), k1 = o1->getUserIndex();
    if (k0 == kQueryObject || k1 == kQueryObject || k0 == 0 || k1 == 0) return false;
    // The body a side belongs to (null for static scenery and static triggers).
    auto bodyOf = [](const btCollisionObject* o, int k) -> const BodyData* {
        if (k == kBodyObject) return static_cast<const BodyData*>(o->getUserPointer());
        return static_cast<const ColliderData*>(o->getUserPointer())->body;
    };
    const BodyData* b0 = bodyOf(o0, k0);
    const BodyData* b1 = bodyOf(o1, k1);
    // A pair needs a body on at least one side, and never two parts of the same body.
    if (b0 == b1) return false;
    if (k0 != kTriggerObject && k1 != kTriggerObject && o0->isStaticOrKinematicObject() &&
        o1->isStaticOrKinematicObject())
        return false;
    // Any collider of one side against any of the other; children are filtered one by one later.
    auto layersOf = [](const btCollisionObject* o, int k, int* out) -> int {
        if (k != kBodyObject) {
            out[0] = layerOf(o);
            return 1;
        }
        const auto* b = static_cast<const BodyData*>(o->getUserPointer());
        int n = 0;
        for (const ColliderData* c : b->solids)
            if (n < 32) out[n++] = c->owner->gameObject()->layer();
        if (n == 0) out[n++] = layerOf(o);
        return n;
    };
    int l0[32], l1[32];
    const int n0 = layersOf(o0, k0, l0), n1 = layersOf(o1, k1, l1);
    for (int i = 0; i < n0; ++i)
        for (int j = 0; j < n1; ++j)
            if (layers::collides(l0[i], l1[j])) return true;
    return false;
}

// Per-child filtering inside compound bodies: shapes carry their collider.
bool childShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ca = static_cast<const ColliderData*>(a->getUserPointer());
    const auto* cb = static_cast<const ColliderData*>(b->getUserPointer());
    if (!ca || !cb) return true;
    return layers::collides(ca->owner->gameObject()->layer(), cb->owner->gameObject()->layer());
}

// Bullet's narrow phase for solid pairs only: zone pairs are tested after the step (gatherZones).
static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                         const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (o0->getUserIndex() == kTriggerObject || o1->getUserIndex() == kTriggerObject) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

WorldData::WorldData(World& w, PhysicsWorld& s)
    : world(w), self(s), dispatcher(&config), dyn(&dispatcher, &broadphase, &solver, &config) {
    dyn.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&nearCallback);
    gCompoundChildShapePairCallback = &childShapesCollide;
    gCompoundCompoundChildShapePairCallback = &childShapesCollide;
    dyn.setForceUpdateAllAabbs(false);
    dyn.setGravity(toBt(gravity));
}

WorldData::~WorldData() = default;

}  // namespace physics_detail

namespace {

constexpr float kContactSlop = 0.005f;  // manifold points farther apart than this are not touching

bool alive(const ColliderData* c) {
    return c && c->registered && !c->owner->destroyRequested() && !c->owner->gameObject()->destroyRequested();
}

// A rigid body of a Rigidbody component that is registered, or null.
BodyData* registeredBodyOf(GameObject* o) {
    for (const auto& comp : o->components())
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
            if (rb->data()->registered) return rb->data();
    return nullptr;
}

BodyData* nearestBody(GameObject* o) {
    for (; o; o = o->parent())
        if (BodyData* b = registeredBodyOf(o)) return b;
    return nullptr;
}

int depthOf(const GameObject* o) {
    int d = 0;
    for (; o->parent(); o = o->parent()) ++d;
    return d;
}

// Bullet's per-step damping (v *= (1 - d)^dt) matching v *= 1 / (1 + drag·dt) per step.
float dampingFor(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    float perStep = 1.0f / (1.0f + drag * dt);
    return mathf::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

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

float shapeVolume(const ShapeBuild& s) {
    switch (s.kind) {
        case ShapeBuild::Box:
            return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
        case ShapeBuild::Sphere:
            return 4.18879f * s.radius * s.radius * s.radius;
        case ShapeBuild::Capsule:
            return 3.14159f * s.radius * s.radius * (2.0f * s.halfSegment) +
                   4.18879f * s.radius * s.radius * s.radius;
        case ShapeBuild::ConvexHull:
        case ShapeBuild::TriangleMesh: {
            if (s.points.empty()) return 0.0f;
            Vector3 mn = s.points[0], mx = s.points[0];
            for (const auto& p : s.points) {
                mn = Vector3::min(mn, p);
                mx = Vector3::max(mx, p);
            }
            Vector3 d = mx - mn;
            return std::max(d.x, 1e-3f) * std::max(d.y, 1e-3f) * std::max(d.z, 1e-3f);
        }
        default:
            return 0.0f;
    }
}

Vector3 shapeCentre(const ShapeBuild& s) {
    if (s.kind == ShapeBuild::ConvexHull || s.kind == ShapeBuild::TriangleMesh) {
        if (s.points.empty()) return {};
        Vector3 mn = s.points[0], mx = s.points[0];
        for (const auto& p : s.points) {
            mn = Vector3::min(mn, p);
            mx = Vector3::max(mx, p);
        }
        return (mn + mx) * 0.5f;
    }
    return s.offset;
}

// Builds the Bullet shape of a collider; 'forBody' turns triangle meshes into hulls.
void buildColliderShape(ColliderData& c, bool forBody) {
    c.shape.reset();
    c.triangleMesh.reset();
    ShapeBuild s;
    c.owner->buildShape(s);
    if (forBody && s.kind == ShapeBuild::TriangleMesh) {
        log::configFault(c.owner->gameObject()->path(), c.owner->typeName(),
                         "a non-convex mesh collider on a rigid body is simulated as its convex hull");
        s.kind = ShapeBuild::ConvexHull;
    }
    c.shapeLocal = btTransform::getIdentity();
    switch (s.kind) {
        case ShapeBuild::Box: {
            Vector3 he = Vector3::max(s.halfExtents, Vector3{1e-3f, 1e-3f, 1e-3f});
            c.shape = std::make_unique<btBoxShape>(toBt(he));
            // Keep the margin inside thin boxes.
            float m = std::min(0.04f, 0.5f * std::min(he.x, std::min(he.y, he.z)));
            c.shape->setMargin(m);
            c.shapeLocal.setOrigin(toBt(s.offset));
            break;
        }
        case ShapeBuild::Sphere:
            c.shape = std::make_unique<btSphereShape>(std::max(s.radius, 1e-3f));
            c.shapeLocal.setOrigin(toBt(s.offset));
            break;
        case ShapeBuild::Capsule: {
            float r = std::max(s.radius, 1e-3f), h = 2.0f * s.halfSegment;
            if (s.axis == 0)
                c.shape = std::make_unique<btCapsuleShapeX>(r, h);
            else if (s.axis == 2)
                c.shape = std::make_unique<btCapsuleShapeZ>(r, h);
            else
                c.shape = std::make_unique<btCapsuleShape>(r, h);
            c.shapeLocal.setOrigin(toBt(s.offset));
            break;
        }
        case ShapeBuild::ConvexHull: {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const auto& p : s.points) hull->addPoint(toBt(p), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.01f);
            c.shape = std::move(hull);
            break;
        }
        case ShapeBuild::TriangleMesh: {
            if (s.triangles.size() < 3) break;
            c.triangleMesh = std::make_unique<btTriangleMesh>();
            for (size_t i = 0; i + 2 < s.triangles.size(); i += 3)
                c.triangleMesh->addTriangle(toBt(s.points[static_cast<size_t>(s.triangles[i])]),
                                            toBt(s.points[static_cast<size_t>(s.triangles[i + 1])]),
                                            toBt(s.points[static_cast<size_t>(s.triangles[i + 2])]), false);
            c.shape = std::make_unique<btBvhTriangleMeshShape>(c.triangleMesh.get(), true);
            break;
        }
        default:
            break;
    }
    if (c.shape) c.shape->setUserPointer(&c);
    c.volume = shapeVolume(s);
    c.volumeCenter = shapeCentre(s);
    c.builtScale = c.owner->transform().lossyScale();
    c.shapeDirty = false;
}

// Relative pose of a collider frame in a body's object frame.
btTransform relativeTo(const BodyData& b, const Collider& c) {
    const Transform& bt = b.owner->transform();
    btTransform bodyFrame = toBt(bt.position(), bt.rotation());
    return bodyFrame.inverse() * colliderFrame(c);
}

bool sameTransform(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-6f;
}

// Calls fn on every running component of 'obj'. Components added meanwhile are reached too;
// the loop stops when the event goes void (its side was freed by a handler).
template <class F>
void deliverTo(GameObject* obj, const PendingEvent& e, F&& fn) {
    if (!obj || obj->destroyRequested() || !obj->activeInHierarchy()) return;
    for (size_t i = 0; i < obj->components().size(); ++i) {
        Component* c = obj->components()[i].get();
        if (c->isRunnable()) fn(*c);
        if (!e.self || !e.other) return;
    }
}

}  // namespace

// ================================================================ world

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

struct PhysicsWorldEvents {
    static void deliver(WorldData& d, EventBuffer& buf);
    static void removalEvents(WorldData& d, ColliderData& c, EventBuffer& out);
    static void forget(WorldData& d, const ColliderData* c, const Rigidbody* body);
    static void makeZoneEvents(EventKind k, uint64_t key, ColliderData& t, ColliderData& o, EventBuffer& out);
    static void makeContactEvents(EventKind k, uint64_t key, ColliderData& a, ColliderData& b,
                                  const std::vector<RawContact>* pts, EventBuffer& out);
};

PhysicsWorld::PhysicsWorld(World& world) : Subsystem(world), d_(std::make_unique<WorldData>(world, *this)) {
    readBuildSettings();
}

void PhysicsWorld::readBuildSettings() {
    // Gravity from the build list's "physics" section (the scene manager applies the step settings).
    auto* sm = world().findSystem<SceneManager>();
    if (!sm) return;
    const auto& p = sm->section("physics");
    if (!p.is_object() || !p.contains("gravity")) return;
    const auto& g = p["gravity"];
    if (g.is_array() && g.size() == 3 && g[0].is_number() && g[1].is_number() && g[2].is_number()) {
        setGravity({g[0].get<float>(), g[1].get<float>(), g[2].get<float>()});
        return;
    }
    log::configFault("build.json", "physics", "gravity must be a list of three numbers; keeping the default");
}

void PhysicsWorld::sceneLoaded() {
    readBuildSettings();
}

PhysicsWorld::~PhysicsWorld() {
    WorldData& d = *d_;
    // Components normally leave before the world goes; detach any that are still here.
    for (BodyData* b : d.bodies) {
        if (b->inWorld) d.dyn.removeRigidBody(b->body.get());
        b->inWorld = false;
        b->body.reset();
        b->compound.reset();
        b->registered = false;
        b->solids.clear();
        b->triggers.clear();
    }
    for (ColliderData* c : d.colliders) {
        if (c->inWorld) d.dyn.removeCollisionObject(c->object.get());
        c->inWorld = false;
        c->object.reset();
        c->shape.reset();
        c->triangleMesh.reset();
        c->registered = false;
        c->body = nullptr;
        c->shapeDirty = true;
    }
}

Vector3 PhysicsWorld::gravity() const {
    return d_->gravity;
}

void PhysicsWorld::setGravity(const Vector3& g) {
    d_->gravity = g;
    d_->dyn.setGravity(toBt(g));
}

void PhysicsWorld::applySettings(const PhysicsSettings& s) {
    setGravity(s.gravity);
    world().time().setFixedDeltaTime(s.fixedStep);
    world().time().setMaxStepsPerFrame(s.maxStepsPerFrame);
}

void PhysicsWorld::markStructureDirty() {
    d_->structureDirty = true;
}

PhysicsStats PhysicsWorld::stats() const {
    PhysicsStats s;
    for (BodyData* b : d_->bodies)
        if (b->inWorld) ++s.bodies;
    for (ColliderData* c : d_->colliders) {
        if (!c->inWorld) continue;
        if (c->builtTrigger)
            ++s.triggers;
        else
            ++s.staticColliders;
    }
    s.contactPairs = static_cast<int>(d_->contacts.size());
    s.zonePairs = static_cast<int>(d_->zones.size());
    s.steps = static_cast<long long>(d_->step);
    return s;
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::addCollider(Collider& c) {
    ColliderData& cd = *c.data();
    if (cd.registered) return;
    cd.registered = true;
    cd.shapeDirty = true;
    d_->colliders.push_back(&cd);
    d_->structureDirty = true;
}

namespace {
// Wakes the sleeping bodies whose bounds touch an object's bounds: scenery that moves or goes
// away must not leave bodies resting on nothing.
struct WakeCallback : btBroadphaseAabbCallback {
    const btCollisionObject* self = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o != self && o->getUserIndex() == kBodyObject && !o->isActive()) o->activate(true);
        return true;
    }
};

void wakeAround(WorldData& d, const btCollisionObject* o) {
    const btBroadphaseProxy* h = o ? o->getBroadphaseHandle() : nullptr;
    if (!h) return;
    WakeCallback cb;
    cb.self = o;
    const btVector3 pad(0.05f, 0.05f, 0.05f);
    d.broadphase.aabbTest(h->m_aabbMin - pad, h->m_aabbMax + pad, cb);
}

void detachBodyShape(WorldData& d, BodyData& b) {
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
    ColliderData& cd = *c.data();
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
    PhysicsWorldEvents::deliver(d, events);
}

void PhysicsWorld::forgetCollider(Collider& c) {
    removeCollider(c);
    PhysicsWorldEvents::forget(*d_, c.data(), nullptr);
}

void PhysicsWorld::forgetBody(Rigidbody& b) {
    removeBody(b);
    PhysicsWorldEvents::forget(*d_, nullptr, &b);
}

void PhysicsWorld::colliderChanged(Collider& c) {
    ColliderData& cd = *c.data();
    cd.shapeDirty = true;
    if (cd.body) detachBodyShape(*d_, *cd.body);
    d_->structureDirty = true;
}

void PhysicsWorld::addBody(Rigidbody& b) {
    BodyData& bd = *b.data();
    if (bd.registered) return;
    bd.registered = true;
    bd.dirty = true;
    d_->bodies.push_back(&bd);
    d_->structureDirty = true;
}

void PhysicsWorld::removeBody(Rigidbody& b) {
    WorldData& d = *d_;
    BodyData& bd = *b.data();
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
}

void PhysicsWorld::bodyChanged(Rigidbody& b, bool rebuild) {
    BodyData& bd = *b.data();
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
}

void PhysicsWorld::removeWheel(WheelCollider& w) {
    d_->wheels.erase(std::remove(d_->wheels.begin(), d_->wheels.end(), &w), d_->wheels.end());
    for (BodyData* b : d_->bodies)
        b->wheels.erase(std::remove(b->wheels.begin(), b->wheels.end(), &w), b->wheels.end());
}

// ---------------------------------------------------------------- structure

namespace {

void placeStatic(WorldData& d, ColliderData& c) {
    if (c.inWorld) {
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
    wakeAround(d, &o);
    c.stamp = c.owner->transform().changeStamp();
}

void rebuildBody(WorldData& d, BodyData& b) {
    Rigidbody& rb = *b.owner;
    Vector3 v = BodyAccess::velocity(rb), w = BodyAccess::angularVelocity(rb);
    if (b.body) {
        v = fromBt(b.body->getLinearVelocity());
        w = fromBt(b.body->getAngularVelocity());
    }
    detachBodyShape(d, b);
    // Solid children: shapes, poses, centre of mass.
    float totalVolume = 0.0f;
    Vector3 weighted;
    for (size_t i = 0; i < b.solids.size(); ++i) {
        ColliderData& c = *b.solids[i];
        if (c.inWorld) {
            d.dyn.removeCollisionObject(c.object.get());
            c.inWorld = false;
        }
        c.object.reset();
        if (c.shapeDirty || !c.shape) buildColliderShape(c, true);
        c.localToBody = relativeTo(b, *c.owner);
        c.childIndex = static_cast<int>(i);
        c.builtTrigger = false;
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
    // Gravity, damping and constraints (addRigidBody gave it the world's gravity).
    d.self.bodyChanged(rb, false);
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
}

void PhysicsWorld::sceneUnloading() {
    d_->zones.clear();
    d_->contacts.clear();
}

// ---------------------------------------------------------------- step

namespace {

// Pushes poses set by code into the simulation; kinematic bodies follow their transforms.
void pushPoses(WorldData& d) {
    for (BodyData* b : d.bodies) {
        if (!b->inWorld) continue;
        btRigidBody& body = *b->body;
        const uint64_t stamp = b->owner->transform().changeStamp();
        bool childMoved = false;
        for (ColliderData* c : b->solids) {
            const uint64_t cs = c->owner->transform().changeStamp();
            if (cs == c->stamp) continue;
            c->stamp = cs;
            if (!(c->owner->transform().lossyScale() == c->builtScale)) {
                c->shapeDirty = true;
                b->dirty = true;
                continue;
            }
            btTransform rel = relativeTo(*b, *c->owner);
            if (!sameTransform(rel, c->localToBody)) {
                childMoved = true;
                c->localToBody = rel;
            }
        }
        for (ColliderData* c : b->triggers) {
            const uint64_t cs = c->owner->transform().changeStamp();
            if (cs == c->stamp) continue;
            c->stamp = cs;
            if (!(c->owner->transform().lossyScale() == c->builtScale)) {
                c->shapeDirty = true;
                b->dirty = true;
                continue;
            }
            c->localToBody = relativeTo(*b, *c->owner);
        }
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
                body.setWorldTransform(bodyTransformFor(*b));
                b->stamp = stamp;
            }
        } else if (stamp != b->stamp) {
            const btTransform pose = bodyTransformFor(*b);
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            body.activate(true);
            d.dyn.updateSingleAabb(&body);
            b->stamp = stamp;
        }
    }
    for (ColliderData* c : d.colliders) {
        if (c->body || !c->inWorld) continue;
        const uint64_t cs = c->owner->transform().changeStamp();
        if (cs == c->stamp) continue;
        if (!(c->owner->transform().lossyScale() == c->builtScale)) {
            c->shapeDirty = true;
            placeStatic(d, *c);
            continue;
        }
        c->stamp = cs;
        // Bodies resting on moved scenery must notice: wake them at the old and the new place.
        wakeAround(d, c->object.get());
        c->object->setWorldTransform(colliderFrame(*c->owner) * c->shapeLocal);
        d.dyn.updateSingleAabb(c->object.get());
        wakeAround(d, c->object.get());
    }
}

void applyPending(WorldData& d, float dt) {
    for (BodyData* b : d.bodies) {
        if (!b->inWorld) continue;
        btRigidBody& body = *b->body;
        if (b->hasPending && !b->owner->isKinematic()) {
            const btVector3 lf = body.getLinearFactor();
            body.applyCentralForce(b->force);
            body.applyTorque(b->torque);
            body.setLinearVelocity(body.getLinearVelocity() +
                                   (b->impulse * body.getInvMass() + b->velocityChange) * lf);
            btVector3 dw = body.getInvInertiaTensorWorld() * b->angularImpulse + b->angularVelocityChange;
            body.setAngularVelocity(body.getAngularVelocity() + dw * body.getAngularFactor());
            body.activate(true);
        }
        b->force = b->torque = b->impulse = b->angularImpulse = b->velocityChange = b->angularVelocityChange =
            btVector3(0, 0, 0);
        b->hasPending = false;
        (void)dt;
    }
}

void writeBack(WorldData& d) {
    for (BodyData* b : d.bodies) {
        if (!b->inWorld || b->owner->isKinematic()) continue;
        if (!b->body->isActive() && b->stamp == b->owner->transform().changeStamp()) continue;
        Vector3 pos;
        Quaternion rot;
        objectPoseFrom(*b, b->body->getWorldTransform(), pos, rot);
        b->owner->transform().setPositionAndRotation(pos, rot);
    }
    // Record what the simulation wrote so it does not count as a change made by code.
    for (BodyData* b : d.bodies) {
        if (!b->inWorld) continue;
        b->stamp = b->owner->transform().changeStamp();
        for (ColliderData* c : b->solids) c->stamp = c->owner->transform().changeStamp();
        const Transform& t = b->owner->transform();
        const btTransform frame = toBt(t.position(), t.rotation());
        for (ColliderData* c : b->triggers) {
            c->stamp = c->owner->transform().changeStamp();
            if (!c->inWorld) continue;
            c->object->setWorldTransform(frame * c->localToBody * c->shapeLocal);
            d.dyn.updateSingleAabb(c->object.get());
        }
    }
}

}  // namespace

void PhysicsWorldEvents::makeZoneEvents(EventKind k, uint64_t key, ColliderData& t, ColliderData& o,
                                        EventBuffer& out) {
    for (int side = 0; side < 2; ++side) {
        ColliderData& self = side == 0 ? t : o;
        PendingEvent e;
        e.kind = k;
        e.key = key;
        e.self = &self;
        e.other = side == 0 ? &o : &t;
        e.receiver = self.owner->gameObject();
        if (self.body && self.body->owner->gameObject() != e.receiver)
            e.receiver2 = self.body->owner->gameObject();
        out.events.push_back(e);
    }
}

void PhysicsWorldEvents::makeContactEvents(EventKind k, uint64_t key, ColliderData& a, ColliderData& b,
                                           const std::vector<RawContact>* pts, EventBuffer& out) {
    const btVector3 va = a.body && a.body->inWorld ? a.body->preVelocity : btVector3(0, 0, 0);
    const btVector3 vb = b.body && b.body->inWorld ? b.body->preVelocity : btVector3(0, 0, 0);
    const uint32_t first = static_cast<uint32_t>(out.points.size());
    const uint32_t count = pts ? static_cast<uint32_t>(pts->size()) : 0u;
    if (pts) out.points.insert(out.points.end(), pts->begin(), pts->end());
    for (int side = 0; side < 2; ++side) {
        ColliderData& self = side == 0 ? a : b;
        ColliderData& other = side == 0 ? b : a;
        PendingEvent e;
        e.kind = k;
        e.key = key;
        e.self = &self;
        e.other = &other;
        e.receiver = self.body ? self.body->owner->gameObject() : self.owner->gameObject();
        e.otherBody = other.body ? other.body->owner : nullptr;
        e.selfIsA = side == 0;
        e.relativeVelocity = side == 0 ? fromBt(vb - va) : fromBt(va - vb);
        e.firstPoint = first;
        e.pointCount = count;
        out.events.push_back(e);
    }
}

void PhysicsWorldEvents::removalEvents(WorldData& d, ColliderData& c, EventBuffer& out) {
    for (auto it = d.zones.begin(); it != d.zones.end();) {
        ZonePair& z = it->second;
        if (z.trigger == &c || z.other == &c) {
            // A pair whose enter is still waiting in a buffer ends silently (its enter is dropped).
            if (z.announced) makeZoneEvents(EventKind::ZoneExit, it->first, *z.trigger, *z.other, out);
            it = d.zones.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = d.contacts.begin(); it != d.contacts.end();) {
        ContactPair& p = it->second;
        if (p.a == &c || p.b == &c) {
            if (p.announced) makeContactEvents(EventKind::ContactEnd, it->first, *p.a, *p.b, nullptr, out);
            it = d.contacts.erase(it);
        } else {
            ++it;
        }
    }
}

void PhysicsWorldEvents::forget(WorldData& d, const ColliderData* c, const Rigidbody* body) {
    for (EventBuffer* buf : d.delivering)
        for (PendingEvent& e : buf->events) {
            if (c && (e.self == c || e.other == c)) e.self = e.other = nullptr;
            if (body && e.otherBody == body) e.otherBody = nullptr;
        }
}

void PhysicsWorldEvents::deliver(WorldData& d, EventBuffer& buf) {
    if (buf.events.empty()) return;
    d.delivering.push_back(&buf);
    for (size_t i = 0; i < buf.events.size(); ++i) {
        PendingEvent& e = buf.events[i];
        if (!e.self || !e.other) continue;
        // An enter or stay whose pair ended meanwhile (a handler disabled a side) is dropped.
        if (e.kind == EventKind::ZoneEnter || e.kind == EventKind::ZoneStay) {
            auto it = d.zones.find(e.key);
            if (it == d.zones.end()) continue;
            it->second.announced = true;
        } else if (e.kind == EventKind::ContactBegin || e.kind == EventKind::ContactStay) {
            auto it = d.contacts.find(e.key);
            if (it == d.contacts.end()) continue;
            it->second.announced = true;
        }
        switch (e.kind) {
            case EventKind::ZoneEnter:
            case EventKind::ZoneStay:
            case EventKind::ZoneExit: {
                const EventKind kind = e.kind;
                for (GameObject* r : {e.receiver, e.receiver2}) {
                    if (!r || !e.self || !e.other) continue;
                    deliverTo(r, e, [&](Component& comp) {
                        Collider& o = *e.other->owner;
                        if (kind == EventKind::ZoneEnter)
                            comp.onZoneEnter(o);
                        else if (kind == EventKind::ZoneStay)
                            comp.onZoneStay(o);
                        else
                            comp.onZoneExit(o);
                    });
                }
                break;
            }
            default: {
                Collider* self = e.self->owner;
                Collider* other = e.other->owner;
                Collision col;
                col.collider = other;
                col.rigidbody = e.otherBody;
                col.gameObject = other->gameObject();
                col.relativeVelocity = e.relativeVelocity;
                btVector3 impulse(0, 0, 0);
                col.contacts.reserve(e.pointCount);
                for (uint32_t k = 0; k < e.pointCount; ++k) {
                    const RawContact& rc = buf.points[e.firstPoint + k];
                    ContactPoint cp;
                    const btVector3 n = e.selfIsA ? rc.normalOnB : -rc.normalOnB;
                    cp.point = fromBt(e.selfIsA ? rc.onA : rc.onB);
                    cp.normal = fromBt(n);
                    cp.thisCollider = self;
                    cp.otherCollider = other;
                    cp.separation = rc.distance;
                    impulse += n * rc.impulse;
                    col.contacts.push_back(cp);
                }
                col.impulse = fromBt(impulse);
                const EventKind kind = e.kind;
                deliverTo(e.receiver, e, [&](Component& comp) {
                    col.rigidbody = e.otherBody;
                    if (kind == EventKind::ContactBegin)
                        comp.onContactBegin(col);
                    else if (kind == EventKind::ContactStay)
                        comp.onContactStay(col);
                    else
                        comp.onContactEnd(col);
                });
                break;
            }
        }
    }
    d.delivering.pop_back();
}

namespace {
void gatherAndDeliver(WorldData& d);
}

void PhysicsWorld::physicsStep(float dt) {
    WorldData& d = *d_;
    if (dt <= 0.0f) return;
    ++d.step;
    syncScene();
    pushPoses(d);
    // Wheels push their bodies before the step.
    for (BodyData* b : d.bodies) {
        if (!b->inWorld || b->wheels.empty()) continue;
        const int n = static_cast<int>(b->wheels.size());
        for (WheelCollider* w : b->wheels)
            if (w->isActiveAndEnabled()) w->simulate(dt, n);
    }
    applyPending(d, dt);
    for (BodyData* b : d.bodies)
        if (b->inWorld) b->preVelocity = b->body->getLinearVelocity();
    d.dyn.stepSimulation(dt, 0, dt);
    writeBack(d);
    for (BodyData* b : d.bodies)
        if (b->inWorld)
            for (WheelCollider* w : b->wheels)
                if (w->isActiveAndEnabled()) w->updatePose();
    gatherAndDeliver(d);
}

namespace {

// Collects the compound child indices of the touching points of one pair: (index on 'first',
// index on the other object).
struct ZoneTouch : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* first = nullptr;
    std::vector<std::pair<int, int>> hits;
    btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper*, int, int index1) override {
        if (pt.getDistance() > 0.0f) return 0;
        if (w0->getCollisionObject() == first)
            hits.emplace_back(index0, index1);
        else
            hits.emplace_back(index1, index0);
        return 0;
    }
};

// Zone pairs are tested exactly at the poses the step ended with, so enter and exit land on the
// step the overlap begins or ends. Bullet's own narrow phase skips them (see nearCallback): its
// manifolds are computed before the step moves the bodies and its pair cache drops pairs lazily.
void gatherZones(WorldData& d, EventBuffer& events) {
    // The broadphase holds the bounds from before the step; refresh those of moving objects so the
    // pair cache holds every pair whose bounds overlap now.
    d.dyn.updateAabbs();
    ZoneTouch touch;
    btBroadphasePairArray& pairs = d.dyn.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphaseProxy* h0 = pairs[i].m_pProxy0;
        const btBroadphaseProxy* h1 = pairs[i].m_pProxy1;
        const auto* o0 = static_cast<const btCollisionObject*>(h0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(h1->m_clientObject);
        if (o0->getUserIndex() != kTriggerObject && o1->getUserIndex() != kTriggerObject) continue;
        if (!TestAabbAgainstAabb2(h0->m_aabbMin, h0->m_aabbMax, h1->m_aabbMin, h1->m_aabbMax)) continue;
        touch.first = o0;
        touch.hits.clear();
        d.dyn.contactPairTest(const_cast<btCollisionObject*>(o0), const_cast<btCollisionObject*>(o1), touch);
        for (const auto& [i0, i1] : touch.hits) {
            ColliderData* c0 = colliderOf(o0, i0);
            ColliderData* c1 = colliderOf(o1, i1);
            if (!alive(c0) || !alive(c1) || c0 == c1) continue;
            if (!c0->body && !c1->body) continue;
            if (!layers::collides(c0->owner->gameObject()->layer(), c1->owner->gameObject()->layer()))
                continue;
            const uint64_t key = PairKey::make(c0->id, c1->id);
            auto [it, inserted] = d.zones.try_emplace(key);
            ZonePair& z = it->second;
            if (z.seen == d.step) continue;
            z.seen = d.step;
            if (inserted) {
                const bool firstIsTrigger = c0->builtTrigger;
                z.trigger = firstIsTrigger ? c0 : c1;
                z.other = firstIsTrigger ? c1 : c0;
                z.fresh = true;
            }
        }
    }
    // Enters and stays in pair order (the pair cache's own order depends on the broadphase).
    for (auto& [key, z] : d.zones) {
        if (z.seen != d.step) continue;
        PhysicsWorldEvents::makeZoneEvents(z.fresh ? EventKind::ZoneEnter : EventKind::ZoneStay, key,
                                           *z.trigger, *z.other, events);
        z.fresh = false;
    }
    for (auto it = d.zones.begin(); it != d.zones.end();) {
        ZonePair& z = it->second;
        if (z.seen == d.step) {
            ++it;
            continue;
        }
        if (z.announced)
            PhysicsWorldEvents::makeZoneEvents(EventKind::ZoneExit, it->first, *z.trigger, *z.other, events);
        it = d.zones.erase(it);
    }
}

void gatherAndDeliver(WorldData& d) {
    EventBuffer& events = d.stepEvents;
    events.clear();
    gatherZones(d, events);
    // Contact pairs from the step's manifolds (trigger pairs have none).
    const int n = d.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d.dispatcher.getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (o0->getUserIndex() == kTriggerObject || o1->getUserIndex() == kTriggerObject) continue;
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kContactSlop && pt.getAppliedImpulse() <= 0.0f) {
                // Not touching, and the solver did not push them apart this step (the impact step of a
                // fast body counts even before the surfaces meet).
                continue;
            }
            ColliderData* c0 = colliderOf(o0, pt.m_index0);
            ColliderData* c1 = colliderOf(o1, pt.m_index1);
            if (!alive(c0) || !alive(c1) || c0 == c1) continue;
            if (!c0->body && !c1->body) continue;  // a pair left over from a body that has gone
            const uint64_t key = PairKey::make(c0->id, c1->id);
            if (!layers::collides(c0->owner->gameObject()->layer(), c1->owner->gameObject()->layer()))
                continue;
            auto [it, inserted] = d.contacts.try_emplace(key);
            ContactPair& p = it->second;
            if (inserted) {
                p.a = c0->id < c1->id ? c0 : c1;
                p.b = c0->id < c1->id ? c1 : c0;
                p.fresh = true;
            }
            if (p.seen != d.step) {
                p.seen = d.step;
                p.points.clear();
            }
            RawContact rc;
            if (c0->id < c1->id) {
                rc.onA = pt.getPositionWorldOnA();
                rc.onB = pt.getPositionWorldOnB();
                rc.normalOnB = pt.m_normalWorldOnB;
            } else {
                rc.onA = pt.getPositionWorldOnB();
                rc.onB = pt.getPositionWorldOnA();
                rc.normalOnB = -pt.m_normalWorldOnB;
            }
            rc.distance = pt.getDistance();
            rc.impulse = pt.getAppliedImpulse();
            p.points.push_back(rc);
        }
    }
    for (auto it = d.contacts.begin(); it != d.contacts.end();) {
        ContactPair& p = it->second;
        if (p.seen != d.step) {
            if (p.announced)
                PhysicsWorldEvents::makeContactEvents(EventKind::ContactEnd, it->first, *p.a, *p.b, nullptr,
                                                      events);
            it = d.contacts.erase(it);
            continue;
        }
        PhysicsWorldEvents::makeContactEvents(p.fresh ? EventKind::ContactBegin : EventKind::ContactStay,
                                              it->first, *p.a, *p.b, &p.points, events);
        p.fresh = false;
        ++it;
    }
    PhysicsWorldEvents::deliver(d, events);
}
}  // namespace

// ---------------------------------------------------------------- queries

namespace {

struct RayQuery : btCollisionWorld::RayResultCallback {
    btVector3 from, to;
    LayerMask mask;
    bool includeTriggers = false;
    ColliderData* hit = nullptr;
    btVector3 normal;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        switch (o->getUserIndex()) {
            case kTriggerObject:
                return includeTriggers && mask.contains(layerOf(o));
            case kStaticObject:
                return mask.contains(layerOf(o));
            case kBodyObject:
                return true;  // children are checked one by one
            default:
                return false;
        }
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderData* c = colliderOf(r.m_collisionObject, index);
        if (!alive(c) || !mask.contains(c->owner->gameObject()->layer())) return m_closestHitFraction;
        if (c->builtTrigger && !includeTriggers) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct OverlapQuery : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    LayerMask mask;
    bool includeTriggers = false;
    std::vector<Collider*>* out = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        switch (o->getUserIndex()) {
            case kTriggerObject:
                return includeTriggers && mask.contains(layerOf(o));
            case kStaticObject:
                return mask.contains(layerOf(o));
            case kBodyObject:
                return true;
            default:
                return false;
        }
    }

    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        const bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* ow = firstIsProbe ? w1 : w0;
        int index = firstIsProbe ? index1 : index0;
        if (index < 0) index = ow->m_index;
        ColliderData* c = colliderOf(ow->getCollisionObject(), index);
        if (!alive(c) || !mask.contains(c->owner->gameObject()->layer())) return 0;
        if (c->builtTrigger && !includeTriggers) return 0;
        if (std::find(out->begin(), out->end(), c->owner) == out->end()) out->push_back(c->owner);
        return 0;
    }
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, LayerMask mask, bool includeTriggers) {
    Vector3 dir = direction.normalized();
    if (dir == Vector3::zero() || !(maxDistance > 0.0f)) return std::nullopt;
    if (!std::isfinite(maxDistance) || maxDistance > 1e5f) maxDistance = 1e5f;
    syncScene();
    RayQuery q;
    q.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact on large boxes
    q.from = toBt(origin);
    q.to = toBt(origin + dir * maxDistance);
    q.mask = mask;
    q.includeTriggers = includeTriggers;
    d_->dyn.rayTest(q.from, q.to, q);
    if (!q.hit) return std::nullopt;
    RaycastHit h;
    h.distance = q.m_closestHitFraction * maxDistance;
    h.point = origin + dir * h.distance;
    h.normal = fromBt(q.normal.normalized());
    h.collider = q.hit->owner;
    return h;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vector3& center, float radius, LayerMask mask,
                                                   bool includeTriggers) {
    std::vector<Collider*> out;
    if (!(radius > 0.0f)) return out;
    syncScene();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setUserIndex(kQueryObject);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapQuery q;
    q.probe = &probe;
    q.mask = mask;
    q.includeTriggers = includeTriggers;
    q.out = &out;
    d_->dyn.contactTest(&probe, q);
    return out;
}

Vector3 PhysicsWorld::closestPoint(const Collider& collider, const Vector3& point) const {
    return collider.closestPoint(point);
}

}  // namespace engine
