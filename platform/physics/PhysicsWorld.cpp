// The physics world: settings, statistics and the fixed step; shapes, scene sync, events and
// queries live in PhysicsShapes/PhysicsSync/PhysicsEvents/PhysicsQueries.cpp.
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/internal/PhysicsAccess.h"
#include "platform/physics/internal/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_detail;

// ================================================================ helpers

namespace physics_detail {

// Ids start at 1 and rise by one per call. One plain static counter serves every caller, so calls
// must all come from the same thread.
int nextObjectId() {
    static int next = 0;
    return ++next;
}

// The user index decides how the untyped user pointer may be cast, so the two must be set
// together. A body answers with the layer of its Rigidbody's own object, not with those of its
// colliders.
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

// A body with one solid returns it whatever the child index is. With two solids, index 1 gives
// solids[1], while -1 or 2 gives null, so the order of solids must match the order of the
// compound's children.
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

// The frame holds position and rotation only; the object's scale is not in it.
btTransform colliderFrame(const Collider& c) {
    return toBt(c.transform().position(), c.transform().rotation());
}

// Bullet puts a body's origin at its centre of mass, so the object's pose is shifted by com along
// its own axes. An unrotated object at (0, 1, 0) with com (0, 0.5, 0) gives an origin at (0, 1.5,
// 0).
btTransform bodyTransformFor(const BodyData& b) {
    const Transform& t = b.owner->transform();
    btTransform frame = toBt(t.position(), t.rotation());
    return frame * btTransform(btQuaternion::getIdentity(), toBt(b.com));
}

// Undoes bodyTransformFor: the origin (0, 1.5, 0) with com (0, 0.5, 0) gives back (0, 1, 0). Both
// directions must use the same com, or the object would shift on each round trip.
void objectPoseFrom(const BodyData& b, const btTransform& t, Vector3& pos, Quaternion& rot) {
    btTransform frame = t * btTransform(btQuaternion::getIdentity(), -toBt(b.com));
    pos = fromBt(frame.getOrigin());
    rot = fromBt(frame.getRotation());
}

// Bodies piled at one place pair every one with every other (1 000 bodies: half a million pairs,
// each with its contact points): past the budget new pairs are not made, so such a scene costs a
// bounded amount of memory and says so once, instead of taking gigabytes and the process down.
bool FilterCallback::withinPairBudget() const {
    if (!pairs || pairs->getNumOverlappingPairs() < PhysicsWorld::kMaxOverlappingPairs) return true;
    if (!overBudgetReported) {
        overBudgetReported = true;
        log::error("physics: more than ", PhysicsWorld::kMaxOverlappingPairs,
                   " overlapping pairs (bodies piled at one place?): pairs past that are not simulated");
    }
    return false;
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
            if (layers::collides(l0[i], l1[j])) return withinPairBudget();
    return false;
}

// Per-child filtering inside compound bodies: shapes carry their collider.

bool alive(const ColliderData* c) {
    // The tests run from left to right, so owner is read only for a registered collider. One with
    // a destroy request counts as dead even while it is still registered.
    return c && c->registered && !c->owner->destroyRequested() && !c->owner->gameObject()->destroyRequested();
}

// Relative pose of a collider frame in a body's object frame.
btTransform relativeTo(const BodyData& b, const Collider& c) {
    const Transform& bt = b.owner->transform();
    btTransform bodyFrame = toBt(bt.position(), bt.rotation());
    // With no rotation, a body at x = 2 and a collider at x = 5 give an offset of 3.
    return bodyFrame.inverse() * colliderFrame(c);
}

// The squared distance limit of 1e-10 means 1e-5 units. A quaternion and its negative are the same
// rotation, so the dot product is compared by its absolute value.
bool sameTransform(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-6f;
}

}  // namespace physics_detail

// ================================================================ world

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

PhysicsWorld::PhysicsWorld(World& world) : Subsystem(world), d_(std::make_unique<WorldData>(world, *this)) {}

PhysicsWorld::~PhysicsWorld() {
    // BodyData belongs to its Rigidbody and may outlive this world, so its contents are released
    // and its flags cleared. Each body leaves the Bullet world before it is freed, and goes before
    // the compound shape it points to.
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
        // The order follows Bullet's raw pointers: the object refers to the shape, and a mesh
        // shape refers to its triangle data, so each user is freed before what it uses.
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
    // gravity() answers from this copy, so it and Bullet's own value must change together.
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
    ++d_->changes;
    noteChangeEverywhere(*d_);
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
    s.overlappingPairs = d_->dyn.getPairCache()->getNumOverlappingPairs();
    s.zonePairs = static_cast<int>(d_->zones.size());
    s.steps = static_cast<long long>(d_->step);
    s.wheelCasts = d_->wheelCasts;
    return s;
}

// ---------------------------------------------------------------- step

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
            if (w->isActiveAndEnabled()) PhysicsAccess::simulate(*w, dt, n);
    }
    applyPending(d, dt);
    for (BodyData* b : d.bodies)
        if (b->inWorld) b->preVelocity = b->body->getLinearVelocity();
    d.dyn.stepSimulation(dt, 0, dt);
    writeBack(d);
    // The broadphase holds the bounds from before the step; refresh those of moving objects, so
    // the wheels' casts below and the zone pairs see the poses the step ended with.
    d.dyn.updateAabbs();
    clearChanges(d);
    for (BodyData* b : d.bodies)
        if (b->inWorld)
            for (WheelCollider* w : b->wheels)
                if (w->isActiveAndEnabled()) PhysicsAccess::updatePose(*w);
    gatherAndDeliver(d);
}

}  // namespace engine
