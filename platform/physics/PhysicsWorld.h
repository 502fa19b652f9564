// Physics module (platform/physics): rigid bodies, colliders, wheel colliders,
// triggers, contacts and queries, on Bullet (kept behind this module's .cpp files).
//
// PhysicsWorld is the World's physics subsystem (world.system<PhysicsWorld>()). Each
// fixed step, after every component's onPhysicsStep, it
//  1. brings the simulation up to date with the scene: added / removed / changed
//     colliders and bodies, poses set by code (teleports), kinematic poses;
//  2. applies wheel suspension and tyre forces and the forces added since the last step;
//  3. advances the simulation by one fixed step;
//  4. writes the bodies' poses back to their transforms (not counted as code changes);
//  5. gathers zone (trigger) and contact pairs, buffers their events, then delivers them,
//     re-checking every handle before each call. Nothing changes the scene tree while
//     the simulation runs; handlers may change anything.
//
// Zone events (enter / stay each step / exit) go, per collider pair, to the components of
// both colliders' objects and of each collider's rigid-body object when that is a different
// object, with the other collider as argument. Contact events (begin / stay / end) go, per
// collider pair, to each side's rigid-body object (the collider's object for a static side).
// Only active, enabled, started components receive events.
//
// Layers: every collider's own layer decides, also inside compound bodies. Limitation: reparenting
// an object with colliders under another body is noticed when something marks the structure
// dirty (any collider or body activation, or markStructureDirty()).
#pragma once

#include "platform/core/Layers.h"
#include "platform/core/Subsystem.h"
#include "platform/math/Vector3.h"
#include "platform/scene/PhysicsSettings.h"

#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class WheelCollider;

namespace physics_detail {
struct PhysicsAccess;
struct WorldData;
}  // namespace physics_detail

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
    // The rigid body of the hit collider, or null for static scenery.
    Rigidbody* rigidbody() const;
};

struct PhysicsStats {
    int bodies = 0;
    int staticColliders = 0;
    int triggers = 0;
    int contactPairs = 0;
    int zonePairs = 0;
    // Collider pairs whose bounds overlap, as the broadphase keeps them (at most kMaxOverlappingPairs).
    int overlappingPairs = 0;
    long long steps = 0;
    // Wheel suspension rays cast so far (one a wheel a step while nothing else moves the scene).
    long long wheelCasts = 0;
};

class PhysicsWorld : public Subsystem {
  public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // Overlapping collider pairs the broadphase keeps at most (the busiest shipped arena keeps a
    // few hundred): past it new pairs are not simulated and one error says so.
    static constexpr int kMaxOverlappingPairs = 32768;

    // Runs before other subsystems' physics hooks.
    int priority() const override { return -100; }
    void physicsStep(float dt) override;
    void sceneUnloading() override;

    Vector3 gravity() const;
    void setGravity(const Vector3& g);
    // Gravity, and the world clock's fixed step and steps per frame (the build list's
    // "physics" section, handed in by whoever assembles the world).
    void applySettings(const PhysicsSettings& s);

    // First hit along a ray (direction need not be unit) within maxDistance on the mask's layers.
    std::optional<RaycastHit> raycast(const Vector3& origin, const Vector3& direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      LayerMask mask = LayerMask::all(), bool includeTriggers = false);
    // Every collider touching the sphere on the mask's layers (each once, in no set order).
    std::vector<Collider*> overlapSphere(const Vector3& center, float radius,
                                         LayerMask mask = LayerMask::all(), bool includeTriggers = false);
    // The same into a list the caller keeps (cleared first), so a query every frame allocates
    // nothing once the list has grown to its largest result.
    void overlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                       LayerMask mask = LayerMask::all(), bool includeTriggers = false);
    // The point of a collider closest to a world point (the point itself when inside).
    Vector3 closestPoint(const Collider& collider, const Vector3& point) const;

    // Brings the simulation's structure and shapes up to date now (the step does this itself).
    void syncScene();
    void markStructureDirty();
    PhysicsStats stats() const;

  private:
    // Module internals (components register themselves), reached through
    // physics_detail::PhysicsAccess in internal/PhysicsAccess.h.
    friend struct physics_detail::PhysicsAccess;
    physics_detail::WorldData& data() { return *d_; }
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    // The collider is about to be freed: also drops it from events waiting for delivery.
    void forgetCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void forgetBody(Rigidbody& b);
    void bodyChanged(Rigidbody& b, bool rebuild);
    void addWheel(WheelCollider& w);
    void removeWheel(WheelCollider& w);

    std::unique_ptr<physics_detail::WorldData> d_;
};

}  // namespace engine
