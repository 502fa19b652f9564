// Private to platform/physics: what the module's parts call on each other's classes
// (registration with the world, the simulation side of bodies, colliders and the world,
// shape building, the wheel step). The classes keep these members private and befriend
// this one struct; only this module's .cpp files include it.
#pragma once

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace engine::physics_detail {

struct PhysicsAccess {
    static WorldData& data(PhysicsWorld& w) { return w.data(); }
    static BodyData* data(const Rigidbody& b) { return b.data(); }
    static ColliderData* data(const Collider& c) { return c.data(); }

    static void addCollider(PhysicsWorld& w, Collider& c) { w.addCollider(c); }
    static void removeCollider(PhysicsWorld& w, Collider& c) { w.removeCollider(c); }
    static void forgetCollider(PhysicsWorld& w, Collider& c) { w.forgetCollider(c); }
    static void colliderChanged(PhysicsWorld& w, Collider& c) { w.colliderChanged(c); }
    static void addBody(PhysicsWorld& w, Rigidbody& b) { w.addBody(b); }
    static void removeBody(PhysicsWorld& w, Rigidbody& b) { w.removeBody(b); }
    static void forgetBody(PhysicsWorld& w, Rigidbody& b) { w.forgetBody(b); }
    static void bodyChanged(PhysicsWorld& w, Rigidbody& b, bool rebuild) { w.bodyChanged(b, rebuild); }
    static void addWheel(PhysicsWorld& w, WheelCollider& wheel) { w.addWheel(wheel); }
    static void removeWheel(PhysicsWorld& w, WheelCollider& wheel) { w.removeWheel(wheel); }

    static void buildShape(const Collider& c, ShapeBuild& out) { c.buildShape(out); }
    static void simulate(WheelCollider& w, float dt, int wheelsOnBody) { w.simulate(dt, wheelsOnBody); }
    static void updatePose(WheelCollider& w) { w.updatePose(); }
};

}  // namespace engine::physics_detail
