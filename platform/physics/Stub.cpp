// Interim definitions so code can build against the physics headers while the
// simulation lands; replaced file by file.
#include "platform/core/GameObject.h"
#include "platform/mesh/Mesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Registry.h"

namespace engine {
namespace physics_detail {
// These empty types stand in for the full ones in PhysicsInternal.h. Members below are also
// defined in PhysicsWorld.cpp and Rigidbody.cpp, so this file cannot be linked together with
// those.
struct BodyData {};
struct ColliderData {};
struct ShapeBuild {};
// Gravity is the only state the world keeps here, with the same default as PhysicsSettings.
struct WorldData {
    Vector3 gravity{0, -9.81f, 0};
};
}  // namespace physics_detail

// No BodyData is made, so data() returns null and callers must expect that.
Rigidbody::Rigidbody() = default;
// Defaulted here and not in the header, because unique_ptr can delete BodyData only where the type
// is complete.
Rigidbody::~Rigidbody() = default;
// The lower limit holds here too, so 0 is stored as 1e-4. There is no simulation to inform, so
// changed() is not called.
void Rigidbody::setMass(float m) { mass_ = m < 1e-4f ? 1e-4f : m; }
// Stored as given: -1 stays -1, while Rigidbody.cpp raises it to 0.
void Rigidbody::setDrag(float d) { drag_ = d; }
void Rigidbody::setAngularDrag(float d) { angularDrag_ = d; }
void Rigidbody::setUseGravity(bool g) { useGravity_ = g; }
void Rigidbody::setIsKinematic(bool k) { isKinematic_ = k; }
void Rigidbody::setConstraints(RigidbodyConstraints c) { constraints_ = c; }
// Reads back the last value set. Nothing integrates it, so a body with a velocity stays where it
// is.
Vector3 Rigidbody::velocity() const { return velocity_; }
void Rigidbody::setVelocity(const Vector3& v) { velocity_ = v; }
Vector3 Rigidbody::angularVelocity() const { return angularVelocity_; }
void Rigidbody::setAngularVelocity(const Vector3& w) { angularVelocity_ = w; }
// The force is dropped, not queued, so velocity() is the same before and after any number of
// calls.
void Rigidbody::addForce(const Vector3&, ForceMode) {}
void Rigidbody::addTorque(const Vector3&, ForceMode) {}
void Rigidbody::addForceAtPosition(const Vector3&, const Vector3&, ForceMode) {}
void Rigidbody::addRelativeForce(const Vector3&, ForceMode) {}
// Gives the stored vector without looking at comSet_; no centre is worked out from the colliders.
Vector3 Rigidbody::centerOfMass() const { return com_; }
void Rigidbody::setCenterOfMass(const Vector3& c) { com_ = c; comSet_ = true; }
void Rigidbody::resetCenterOfMass() { comSet_ = false; }
Vector3 Rigidbody::worldCenterOfMass() const { return transform().transformPoint(com_); }
// Spin is ignored, so every point of the body reports the same velocity.
Vector3 Rigidbody::getPointVelocity(const Vector3&) const { return velocity_; }
Vector3 Rigidbody::position() const { return transform().position(); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }
// The transform is the only place the pose is kept, so position() shows the new value at once.
void Rigidbody::setPosition(const Vector3& p) { transform().setPosition(p); }
void Rigidbody::setRotation(const Quaternion& q) { transform().setRotation(q); }
// Matches the empty sleep() and wakeUp(): a body counts as awake even right after sleep().
bool Rigidbody::isSleeping() const { return false; }
void Rigidbody::sleep() {}
void Rigidbody::wakeUp() {}
// The life-cycle hooks do not register the body with the world.
void Rigidbody::onActivate() {}
void Rigidbody::onDeactivate() {}
void Rigidbody::onDestroy() {}
void Rigidbody::changed(bool) {}

Collider::Collider() = default;
Collider::~Collider() = default;
// Only the field changes. No shape is built from it, so shapeChanged() has nothing to do and is
// not called.
void Collider::setCenter(const Vector3& c) { center_ = c; }
void Collider::setIsTrigger(bool t) { isTrigger_ = t; }
void Collider::setFriction(float f) { friction_ = f; }
void Collider::setBounciness(float b) { bounciness_ = b; }
// Looked up on each call and not cached, so a changed parent shows in the next call.
Rigidbody* Collider::attachedRigidbody() const { return getComponentInParent<Rigidbody>(); }
// Gives the query point back, which is also the answer for a point inside the collider, so a
// distance computed from it is 0.
Vector3 Collider::closestPoint(const Vector3& p) const { return p; }
// A box of zero size at the object's position; neither center_ nor the collider's own dimensions
// count.
Bounds Collider::bounds() const { return Bounds(transform().position(), Vector3::zero()); }
void Collider::onActivate() {}
void Collider::onDeactivate() {}
void Collider::onDestroy() {}
void Collider::shapeChanged() {}
Vector3 Collider::frameScale() const { return transform().lossyScale(); }
// Applies rotation and position but no scale, so p must already be in world-sized units. For an
// unrotated object at (1, 0, 0), p = (0, 2, 0) gives (1, 2, 0) at any scale.
Vector3 Collider::frameToWorld(const Vector3& p) const { return transform().position() + transform().rotation() * p; }

void BoxCollider::setSize(const Vector3& s) { size_ = s; }
// Appends nothing, so the caller's vectors keep what they held.
void BoxCollider::appendWorldTriangles(std::vector<Vector3>&, std::vector<int>&) const {}
void BoxCollider::buildShape(physics_detail::ShapeBuild&) const {}
// Size (2, 4, 6) gives (1, 2, 3); the object's scale plays no part here.
Vector3 BoxCollider::scaledHalfExtents() const { return size_ * 0.5f; }
// Reports the point as outside yet returns it unchanged, so callers see a distance of 0 together
// with inside = false. The other shapes answer the same way.
Vector3 BoxCollider::closestPointInFrame(const Vector3& p, bool& inside) const { inside = false; return p; }
void BoxCollider::boundsPointsInFrame(std::vector<Vector3>&) const {}

void SphereCollider::setRadius(float r) { radius_ = r; }
void SphereCollider::appendWorldTriangles(std::vector<Vector3>&, std::vector<int>&) const {}
void SphereCollider::buildShape(physics_detail::ShapeBuild&) const {}
float SphereCollider::scaledRadius() const { return radius_; }
Vector3 SphereCollider::closestPointInFrame(const Vector3& p, bool& inside) const { inside = false; return p; }
void SphereCollider::boundsPointsInFrame(std::vector<Vector3>&) const {}

void CapsuleCollider::setRadius(float r) { radius_ = r; }
void CapsuleCollider::setHeight(float h) { height_ = h; }
void CapsuleCollider::setDirection(int d) { direction_ = d; }
void CapsuleCollider::appendWorldTriangles(std::vector<Vector3>&, std::vector<int>&) const {}
void CapsuleCollider::buildShape(physics_detail::ShapeBuild&) const {}
// h is half the length of the straight part, without the round caps: height 2 and radius 0.5 give
// 1 - 0.5 = 0.5. It stays at or above 0 only if the height is at least twice the radius.
void CapsuleCollider::scaledDims(float& r, float& h) const { r = radius_; h = height_ * 0.5f - radius_; }
Vector3 CapsuleCollider::closestPointInFrame(const Vector3& p, bool& inside) const { inside = false; return p; }
void CapsuleCollider::boundsPointsInFrame(std::vector<Vector3>&) const {}

// Empty, but completed before the constructor and destructor below, which need the full type if a
// smart pointer holds it.
struct MeshCollider::Cache {};
MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;
// The collider shares ownership, so the mesh lives at least as long as it is set here. Passing
// null lets it go.
void MeshCollider::setSharedMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }
void MeshCollider::setConvex(bool c) { convex_ = c; }
void MeshCollider::onActivate() {}
void MeshCollider::appendWorldTriangles(std::vector<Vector3>&, std::vector<int>&) const {}
void MeshCollider::buildShape(physics_detail::ShapeBuild&) const {}
Vector3 MeshCollider::closestPointInFrame(const Vector3& p, bool& inside) const { inside = false; return p; }
void MeshCollider::boundsPointsInFrame(std::vector<Vector3>&) const {}

WheelCollider::WheelCollider() = default;
WheelCollider::~WheelCollider() = default;
// The wheel sits exactly at its object's pose, without suspension travel, steering or rolling.
void WheelCollider::getWorldPose(Vector3& pos, Quaternion& rot) const {
    pos = transform().position();
    rot = transform().rotation();
}
// h is written on every call, also when the result is false, so the return value must be checked
// before h is used.
bool WheelCollider::getGroundHit(WheelHit& h) const { h = hit_; return grounded_; }
float WheelCollider::rpm() const { return 0.0f; }
Rigidbody* WheelCollider::attachedRigidbody() const { return getComponentInParent<Rigidbody>(); }
void WheelCollider::onActivate() {}
void WheelCollider::onDeactivate() {}
// No suspension or tyre force is made, so hit_ and grounded_ are not updated here.
void WheelCollider::simulate(float, int) {}

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

// WorldData is made at once because gravity() and data() dereference d_ without a check. Build
// settings are not read, so gravity starts at the default.
PhysicsWorld::PhysicsWorld(World& w) : Subsystem(w), d_(std::make_unique<physics_detail::WorldData>()) {}
PhysicsWorld::~PhysicsWorld() = default;
// Moves no body and delivers no zone or contact event.
void PhysicsWorld::physicsStep(float) {}
void PhysicsWorld::sceneUnloading() {}
Vector3 PhysicsWorld::gravity() const { return d_->gravity; }
void PhysicsWorld::setGravity(const Vector3& g) { d_->gravity = g; }
// The clock settings take real effect even without a simulation, so the world's fixed step and its
// limit per frame still follow s.
void PhysicsWorld::applySettings(const PhysicsSettings& s) {
    d_->gravity = s.gravity;
    world().time().setFixedDeltaTime(s.fixedStep);
    world().time().setMaxStepsPerFrame(s.maxStepsPerFrame);
}
// An empty result means no hit, so callers take their normal path for a miss.
std::optional<RaycastHit> PhysicsWorld::raycast(const Vector3&, const Vector3&, float, LayerMask, bool) {
    return std::nullopt;
}
std::vector<Collider*> PhysicsWorld::overlapSphere(const Vector3&, float, LayerMask, bool) { return {}; }
// Hands over to the collider, which in turn gives p back.
Vector3 PhysicsWorld::closestPoint(const Collider& c, const Vector3& p) const { return c.closestPoint(p); }
void PhysicsWorld::syncScene() {}
void PhysicsWorld::markStructureDirty() {}
// Value-initialised, so every count is 0, the number of steps included.
PhysicsStats PhysicsWorld::stats() const { return {}; }
// Nothing is recorded, so the matching remove calls have nothing to undo and may come in any
// order.
void PhysicsWorld::addCollider(Collider&) {}
void PhysicsWorld::removeCollider(Collider&) {}
void PhysicsWorld::colliderChanged(Collider&) {}
void PhysicsWorld::addBody(Rigidbody&) {}
void PhysicsWorld::removeBody(Rigidbody&) {}
void PhysicsWorld::bodyChanged(Rigidbody&, bool) {}
void PhysicsWorld::addWheel(WheelCollider&) {}
void PhysicsWorld::removeWheel(WheelCollider&) {}

// Each property goes through its getter and setter, not the field, so a value set this way obeys
// the same rules as one set by code: a mass of 0 is still raised to 1e-4.
void registerPhysicsComponents(ComponentRegistry& r) {
    r.add<Rigidbody>("Rigidbody")
        .property("mass", &Rigidbody::mass, &Rigidbody::setMass)
        .property("drag", &Rigidbody::drag, &Rigidbody::setDrag)
        .property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::setAngularDrag)
        .property("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity)
        .property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setIsKinematic)
        .property("constraints", &Rigidbody::constraints, &Rigidbody::setConstraints)
        .property("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity)
        .property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::setAngularVelocity)
        .property("centerOfMass", &Rigidbody::centerOfMass, &Rigidbody::setCenterOfMass);
    // The shared center and isTrigger are listed again for each collider type, so a new property
    // of Collider has to be added to all four lists.
    r.add<BoxCollider>("BoxCollider")
        .property("center", &Collider::center, &Collider::setCenter)
        .property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger)
        .property("size", &BoxCollider::size, &BoxCollider::setSize);
    r.add<SphereCollider>("SphereCollider")
        .property("center", &Collider::center, &Collider::setCenter)
        .property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger)
        .property("radius", &SphereCollider::radius, &SphereCollider::setRadius);
    r.add<CapsuleCollider>("CapsuleCollider")
        .property("center", &Collider::center, &Collider::setCenter)
        .property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger)
        .property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius)
        .property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight)
        .property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection);
    // The mesh itself is not among these properties and is set through setSharedMesh().
    r.add<MeshCollider>("MeshCollider")
        .property("center", &Collider::center, &Collider::setCenter)
        .property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger)
        .property("convex", &MeshCollider::convex, &MeshCollider::setConvex);
    r.add<WheelCollider>("WheelCollider")
        .property("radius", &WheelCollider::radius, &WheelCollider::setRadius)
        .property("suspensionDistance", &WheelCollider::suspensionDistance, &WheelCollider::setSuspensionDistance)
        .property("spring", &WheelCollider::spring, &WheelCollider::setSpring)
        .property("damper", &WheelCollider::damper, &WheelCollider::setDamper)
        .property("motorTorque", &WheelCollider::motorTorque, &WheelCollider::setMotorTorque)
        .property("brakeTorque", &WheelCollider::brakeTorque, &WheelCollider::setBrakeTorque)
        .property("steerAngle", &WheelCollider::steerAngle, &WheelCollider::setSteerAngle)
        .property("mass", &WheelCollider::mass, &WheelCollider::setMass)
        .property("center", &WheelCollider::center, &WheelCollider::setCenter);
}

}  // namespace engine
