// Collision shapes built from colliders, and which compound children may touch.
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

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_detail;

namespace physics_detail {

// Decides by the layers of the two colliders' own objects, so children of one body can be filtered
// differently. A shape without a collider in its user pointer is let through.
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
    // Leaving before the default callback means Bullet creates no contact manifold for a pair with
    // a trigger in it.
    if (o0->getUserIndex() == kTriggerObject || o1->getUserIndex() == kTriggerObject) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

WorldData::WorldData(World& w, PhysicsWorld& s)
    : world(w), self(s), dispatcher(&config), dyn(&dispatcher, &broadphase, &solver, &config) {
    dyn.getPairCache()->setOverlapFilterCallback(&filter);
    filter.pairs = dyn.getPairCache();
    dispatcher.setNearCallback(&nearCallback);
    gCompoundChildShapePairCallback = &childShapesCollide;
    gCompoundCompoundChildShapePairCallback = &childShapesCollide;
    dyn.setForceUpdateAllAabbs(false);
    dyn.setGravity(toBt(gravity));
}

WorldData::~WorldData() = default;

// The result serves as the collider's weight when rebuildBody averages the centre of mass.
float shapeVolume(const ShapeBuild& s) {
    switch (s.kind) {
        case ShapeBuild::Box:
            return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
        case ShapeBuild::Sphere:
            return 4.18879f * s.radius * s.radius * s.radius;
        case ShapeBuild::Capsule:
            // A cylinder between the cap centres plus one full sphere for both caps: radius 0.5
            // and halfSegment 0.5 give 0.785 + 0.524 = 1.309.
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
            // Meshes count as their bounding box. The floor per side keeps a flat mesh from
            // weighing nothing: 2 by 0 by 3 gives 0.006.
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
        // The middle of the bounds, not the mean of the points, so a finely divided region does
        // not pull the centre towards itself.
        return (mn + mx) * 0.5f;
    }
    return s.offset;
}

// Builds the Bullet shape of a collider; 'forBody' turns triangle meshes into hulls.
void buildColliderShape(ColliderData& c, bool forBody) {
    c.shape.reset();
    c.triangleMesh.reset();
    ShapeBuild s;
    PhysicsAccess::buildShape(*c.owner, s);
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

}  // namespace physics_detail

}  // namespace engine
