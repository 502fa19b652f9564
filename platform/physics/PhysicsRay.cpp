// Ray casts through the world: Bullet's broadphase finds the candidates, boxes are hit exactly
// (slabs in the box's own frame), every other shape goes to Bullet's own test. Bullet casts a
// point against a convex shape iteratively, and on a long box (a level's ground, a wall) that
// misses or stops short of the face at some points of it.
#include "platform/physics/internal/PhysicsInternal.h"

#include <cmath>

namespace engine::physics_detail {

namespace {

// Where the segment a..b (box frame) enters a box of half extents he: the fraction along it and
// the entered face's outward normal. A segment that starts inside or misses the box is no hit.
bool segmentEntersBox(const btVector3& a, const btVector3& b, const btVector3& he, btScalar& fraction,
                      btVector3& normal) {
    const btVector3 d = b - a;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            if (a[i] < -he[i] || a[i] > he[i]) return false;
            continue;
        }
        btScalar t0 = (-he[i] - a[i]) / d[i], t1 = (he[i] - a[i]) / d[i];
        btScalar s = -1;  // entered through the face at -he unless the segment runs the other way
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            sign = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;  // starts inside
    fraction = enter;
    normal = btVector3(0, 0, 0);
    normal[axis] = sign;
    return true;
}

// Hands a compound child's hits on with the child's index, as Bullet's own compound test does.
struct ChildIndexAdder : btCollisionWorld::RayResultCallback {
    btCollisionWorld::RayResultCallback& user;
    int child;
    ChildIndexAdder(btCollisionWorld::RayResultCallback& u, int i) : user(u), child(i) {
        m_closestHitFraction = u.m_closestHitFraction;
        m_flags = u.m_flags;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btCollisionWorld::LocalShapeInfo info{-1, child};
        if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
        const btScalar out = user.addSingleResult(r, normalInWorldSpace);
        m_closestHitFraction = user.m_closestHitFraction;
        return out;
    }
};

void castShape(const btTransform& from, const btTransform& to, const btCollisionObject* o,
               const btCollisionShape* shape, const btTransform& at, int child,
               btCollisionWorld::RayResultCallback& out) {
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const auto* box = static_cast<const btBoxShape*>(shape);
        const btTransform inv = at.inverse();
        btScalar fraction;
        btVector3 normal;
        if (!segmentEntersBox(inv * from.getOrigin(), inv * to.getOrigin(), box->getHalfExtentsWithMargin(),
                              fraction, normal))
            return;
        if (!(fraction < out.m_closestHitFraction)) return;
        btCollisionWorld::LocalShapeInfo info{-1, child};
        btCollisionWorld::LocalRayResult r(o, child >= 0 ? &info : nullptr, at.getBasis() * normal, fraction);
        out.addSingleResult(r, true);
        return;
    }
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            ChildIndexAdder adder(out, i);
            castShape(from, to, o, compound->getChildShape(i), at * compound->getChildTransform(i), i, adder);
        }
        return;
    }
    btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(o), shape, at, out);
}

// The broadphase walk of btCollisionWorld::rayTest, with castShape as the narrow phase.
struct RayWalk : btBroadphaseRayCallback {
    btTransform from, to;
    btCollisionWorld::RayResultCallback& out;

    RayWalk(const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback& cb) : out(cb) {
        from.setIdentity();
        from.setOrigin(a);
        to.setIdentity();
        to.setOrigin(b);
        btVector3 dir = b - a;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
        }
        m_lambda_max = dir.dot(b - a);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (out.m_closestHitFraction == btScalar(0)) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (out.needsCollision(o->getBroadphaseHandle()))
            castShape(from, to, o, o->getCollisionShape(), o->getWorldTransform(), -1, out);
        return true;
    }
};

}  // namespace

void rayTest(WorldData& d, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& out) {
    RayWalk walk(from, to, out);
    d.broadphase.rayTest(from, to, walk);
}

}  // namespace engine::physics_detail
