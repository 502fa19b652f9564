#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/PhysicsAccess.h"
#include "platform/physics/internal/PhysicsInternal.h"

namespace engine {

namespace physics_detail {
// BodyAccess is a friend of Rigidbody and opens these private fields to the rest of the module.
// The two velocities come back as references, so callers can also write them.
Vector3& BodyAccess::velocity(Rigidbody& r) {
    return r.velocity_;
}
Vector3& BodyAccess::angularVelocity(Rigidbody& r) {
    return r.angularVelocity_;
}
bool BodyAccess::comSet(const Rigidbody& r) {
    return r.comSet_;
}
Vector3 BodyAccess::com(const Rigidbody& r) {
    return r.com_;
}
}  // namespace physics_detail

using physics_detail::fromBt;
using physics_detail::PhysicsAccess;
using physics_detail::toBt;

namespace {
// Gives null when the object, its world or the physics system is absent; the callers then do
// nothing.
PhysicsWorld* physicsOf(const Component& c) {
    GameObject* o = c.gameObject();
    return o && o->world() ? o->world()->findSystem<PhysicsWorld>() : nullptr;
}
}  // namespace

// BodyData is made here and lives as long as the component, so the methods use data_ without a
// null check. The Bullet body inside it can be null at times and is tested on each use.
Rigidbody::Rigidbody() : data_(std::make_unique<physics_detail::BodyData>()) {
    data_->owner = this;
    data_->id = physics_detail::nextObjectId();
}

Rigidbody::~Rigidbody() {
    // Covers a component freed without onDestroy(). When both run, forgetBody() can be called
    // twice for one body.
    onDestroy();
}

void Rigidbody::onActivate() {
    if (gameObject() && gameObject()->world())
        PhysicsAccess::addBody(gameObject()->world()->system<PhysicsWorld>(), *this);
}

void Rigidbody::onDeactivate() {
    if (data_->registered)
        if (auto* pw = physicsOf(*this)) PhysicsAccess::removeBody(*pw, *this);
}

void Rigidbody::onDestroy() {
    if (auto* pw = physicsOf(*this)) PhysicsAccess::forgetBody(*pw, *this);
}

void Rigidbody::changed(bool rebuild) {
    if (!data_->registered) return;
    if (auto* pw = physicsOf(*this)) PhysicsAccess::bodyChanged(*pw, *this, rebuild);
}

void Rigidbody::setMass(float m) {
    if (m != m) return;
    m = m < kMinMass ? kMinMass : (m > kMaxMass ? kMaxMass : m);
    if (m == mass_) return;
    mass_ = m;
    changed(true);
}

void Rigidbody::setDrag(float d) {
    drag_ = d < 0.0f ? 0.0f : d;
    changed(false);
}

void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = d < 0.0f ? 0.0f : d;
    changed(false);
}

void Rigidbody::setUseGravity(bool g) {
    if (g == useGravity_) return;
    useGravity_ = g;
    changed(false);
}

void Rigidbody::setIsKinematic(bool k) {
    if (k == isKinematic_) return;
    isKinematic_ = k;
    changed(true);
}

void Rigidbody::setConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    changed(false);
}

Vector3 Rigidbody::velocity() const {
    // While a Bullet body exists its value counts; velocity_ may be older, as it is only the value
    // kept here.
    if (data_->body) return fromBt(data_->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(const Vector3& v) {
    velocity_ = v;
    if (btRigidBody* b = data_->body.get()) {
        // The linear factor is 0 on frozen axes: with Y frozen, (3, 2, 1) becomes (3, 0, 1). The
        // stored velocity_ keeps the full vector.
        b->setLinearVelocity(toBt(v) * b->getLinearFactor());
        b->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (data_->body) return fromBt(data_->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vector3& w) {
    angularVelocity_ = w;
    if (btRigidBody* b = data_->body.get()) {
        b->setAngularVelocity(toBt(w) * b->getAngularFactor());
        b->activate(true);
    }
}

void Rigidbody::addForce(const Vector3& force, ForceMode mode) {
    physics_detail::BodyData& d = *data_;
    const btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force:
            d.force += f;
            break;
        case ForceMode::Acceleration:
            // Scaled by the mass at the time of the call: mass 2 and acceleration 3 add a force of
            // 6, and a later setMass() does not change that.
            d.force += f * mass_;
            break;
        case ForceMode::Impulse:
            d.impulse += f;
            break;
        case ForceMode::VelocityChange:
            d.velocityChange += f;
            break;
    }
    d.hasPending = true;
    // Bullet does not move a sleeping body, so it is woken for the queued force to show.
    if (d.body) d.body->activate(true);
}

void Rigidbody::addTorque(const Vector3& torque, ForceMode mode) {
    physics_detail::BodyData& d = *data_;
    const btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force:
            d.torque += t;
            break;
        case ForceMode::Impulse:
            d.angularImpulse += t;
            break;
        case ForceMode::VelocityChange:
            d.angularVelocityChange += t;
            break;
        case ForceMode::Acceleration: {
            // An angular acceleration held over the next step changes the spin by a·dt.
            World* w = gameObject() ? gameObject()->world() : nullptr;
            // At a step of 0.02 s, 10 rad/s² becomes a change of 0.2 rad/s. Going through velocity
            // avoids the need for the inertia tensor; without a world, 0.02 s is assumed.
            d.angularVelocityChange += t * (w ? w->time().fixedDeltaTime() : 0.02f);
            break;
        }
    }
    d.hasPending = true;
    if (d.body) d.body->activate(true);
}

void Rigidbody::addForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    // Mass-independent modes act like their mass-dependent twins scaled by the mass.
    Vector3 f = force;
    // Without this, addTorque() would take the cross product as a change of spin and ignore
    // inertia. For mass 2, a velocity change of 3 becomes an impulse of 6, which still moves the
    // centre by 3.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        f = force * mass_;
        mode = mode == ForceMode::Acceleration ? ForceMode::Force : ForceMode::Impulse;
    }
    addForce(f, mode);
    // The lever arm starts at the centre of mass, so a force applied exactly there adds no torque.
    addTorque(Vector3::cross(worldPoint - worldCenterOfMass(), f), mode);
}

void Rigidbody::addRelativeForce(const Vector3& localForce, ForceMode mode) {
    addForce(transform().rotation() * localForce, mode);
}

Vector3 Rigidbody::centerOfMass() const {
    if (comSet_) return com_;
    // The default centre depends on the colliders, so pending changes are synced first. This makes
    // a plain read able to run a whole syncScene().
    if (data_->registered)
        if (auto* pw = physicsOf(*this)) pw->syncScene();
    return data_->com;
}

void Rigidbody::setCenterOfMass(const Vector3& local) {
    com_ = local;
    comSet_ = true;
    changed(true);
}

void Rigidbody::resetCenterOfMass() {
    comSet_ = false;
    changed(true);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    // Scale is left out: a local centre of (0, 1, 0) stays one unit from the origin on an object
    // scaled by 2.
    return transform().position() + transform().rotation() * centerOfMass();
}

Vector3 Rigidbody::getPointVelocity(const Vector3& worldPoint) const {
    // A spin of 2 rad/s adds 2 m/s at a point 1 m from the axis, and nothing at the centre of
    // mass.
    return velocity() + Vector3::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::position() const {
    return transform().position();
}
Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}
void Rigidbody::setPosition(const Vector3& p) {
    transform().setPosition(p);
}
void Rigidbody::setRotation(const Quaternion& q) {
    transform().setRotation(q);
}

bool Rigidbody::isSleeping() const {
    return data_->body && data_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::sleep() {
    if (data_->body && !isKinematic_) {
        // Cleared first, or the body would go on with its old motion when woken. Forces already
        // queued stay queued.
        data_->body->setLinearVelocity(btVector3(0, 0, 0));
        data_->body->setAngularVelocity(btVector3(0, 0, 0));
        data_->body->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::wakeUp() {
    if (data_->body) data_->body->activate(true);
}

}  // namespace engine
