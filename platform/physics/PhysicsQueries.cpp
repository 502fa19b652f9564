// Ray casts, sphere overlaps and closest points.
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/internal/PhysicsInternal.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_detail;

// ---------------------------------------------------------------- queries

namespace {

// Broadphase filter shared by the queries: triggers only when asked, scenery by layer; a body's
// children are checked one by one when a hit comes in.
bool queryWants(const btBroadphaseProxy* proxy, LayerMask mask, bool includeTriggers) {
    // Needs m_clientObject to be a btCollisionObject whose user index holds one of the kinds
    // below; an object with another index is skipped.
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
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

// Keeps the nearest accepted hit of a ray. Bullet calls needsCollision per broadphase candidate,
// then addSingleResult per shape hit, and hit stays null when nothing was accepted.
struct RayQuery : btCollisionWorld::RayResultCallback {
    btVector3 from, to;
    LayerMask mask;
    bool includeTriggers = false;
    ColliderData* hit = nullptr;
    btVector3 normal;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryWants(proxy, mask, includeTriggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound Bullet puts the child index in m_triangleIndex, for a mesh the triangle
        // number; without shape info -1 is passed on.
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderData* c = colliderOf(r.m_collisionObject, index);
        // Handing back the unchanged fraction leaves the ray at its length, so a rejected child at
        // 0.2 does not hide an accepted one at 0.5.
        if (!alive(c) || !mask.contains(c->owner->gameObject()->layer())) return m_closestHitFraction;
        if (c->builtTrigger && !includeTriggers) return m_closestHitFraction;
        // Shortening the ray here makes Bullet drop later candidates beyond this hit; once 0.5 is
        // stored, a hit at 0.7 no longer counts.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        // A normal given in the object's own space is turned by its rotation, so the stored one is
        // in world space.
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
        return queryWants(proxy, mask, includeTriggers);
    }

    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet may pass the probe as either of the two objects, so the other side has to be
        // picked before its index is read.
        const bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* ow = firstIsProbe ? w1 : w0;
        int index = firstIsProbe ? index1 : index0;
        // Without an index in the contact, the wrapper's own m_index supplies the compound child.
        if (index < 0) index = ow->m_index;
        ColliderData* c = colliderOf(ow->getCollisionObject(), index);
        if (!alive(c) || !mask.contains(c->owner->gameObject()->layer())) return 0;
        if (c->builtTrigger && !includeTriggers) return 0;
        // One collider can report several contact points, so its owner is added only if it is not
        // in the list yet.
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
    q.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // for shapes other than boxes
    q.from = toBt(origin);
    q.to = toBt(origin + dir * maxDistance);
    q.mask = mask;
    q.includeTriggers = includeTriggers;
    rayTest(*d_, q.from, q.to, q);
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
    overlapSphere(center, radius, out, mask, includeTriggers);
    return out;
}

void PhysicsWorld::overlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                                 LayerMask mask, bool includeTriggers) {
    out.clear();
    if (!(radius > 0.0f)) return;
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
}

Vector3 PhysicsWorld::closestPoint(const Collider& collider, const Vector3& point) const {
    return collider.closestPoint(point);
}

}  // namespace engine
