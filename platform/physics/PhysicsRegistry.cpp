#include "platform/physics/PhysicsRegistry.h"

#include "platform/mesh/MeshCodec.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsCodecs.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/FieldRange.h"
#include "platform/scene/Registry.h"

namespace engine {

namespace {
// T must derive from Collider, since the member pointers belong to that base class. The builder is
// returned by reference so that the caller can go on chaining fields of its own type.
template <class T>
TypeBuilder<T>& colliderFields(TypeBuilder<T>& b) {
    return b.property("center", &Collider::center, &Collider::setCenter)
        .property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger)
        .property("friction", &Collider::friction, &Collider::setFriction)
        .property("bounciness", &Collider::bounciness, &Collider::setBounciness);
}
}  // namespace

void registerPhysicsComponents(ComponentRegistry& r) {
    r.add<Rigidbody>("Rigidbody")
        .property("mass", &Rigidbody::mass, &Rigidbody::setMass,
                  inRange(Rigidbody::kMinMass, Rigidbody::kMaxMass))
        .property("drag", &Rigidbody::drag, &Rigidbody::setDrag)
        .property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::setAngularDrag)
        .property("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity)
        .property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setIsKinematic)
        .property("constraints", &Rigidbody::constraints, &Rigidbody::setConstraints)
        .property("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity)
        .property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::setAngularVelocity)
        .property("centerOfMass", &Rigidbody::centerOfMass, &Rigidbody::setCenterOfMass)
        .readonly("isSleeping", &Rigidbody::isSleeping)
        .method("WakeUp", &Rigidbody::wakeUp)
        .method("Sleep", &Rigidbody::sleep);

    auto box = r.add<BoxCollider>("BoxCollider");
    colliderFields(box).property("size", &BoxCollider::size, &BoxCollider::setSize);
    auto sphere = r.add<SphereCollider>("SphereCollider");
    colliderFields(sphere).property("radius", &SphereCollider::radius, &SphereCollider::setRadius);
    auto capsule = r.add<CapsuleCollider>("CapsuleCollider");
    colliderFields(capsule)
        .property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius)
        .property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight)
        .property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection);
    auto mesh = r.add<MeshCollider>("MeshCollider");
    colliderFields(mesh)
        .property("sharedMesh", &MeshCollider::sharedMesh, &MeshCollider::setSharedMesh)
        .property("convex", &MeshCollider::convex, &MeshCollider::setConvex);

    r.add<WheelCollider>("WheelCollider")
        .property("radius", &WheelCollider::radius, &WheelCollider::setRadius)
        .property("suspensionDistance", &WheelCollider::suspensionDistance,
                  &WheelCollider::setSuspensionDistance)
        .property("spring", &WheelCollider::spring, &WheelCollider::setSpring)
        .property("damper", &WheelCollider::damper, &WheelCollider::setDamper)
        .property("motorTorque", &WheelCollider::motorTorque, &WheelCollider::setMotorTorque)
        .property("brakeTorque", &WheelCollider::brakeTorque, &WheelCollider::setBrakeTorque)
        .property("steerAngle", &WheelCollider::steerAngle, &WheelCollider::setSteerAngle)
        .property("mass", &WheelCollider::mass, &WheelCollider::setMass)
        .property("center", &WheelCollider::center, &WheelCollider::setCenter)
        .property("forwardFriction", &WheelCollider::forwardFriction, &WheelCollider::setForwardFriction)
        .property("sidewaysFriction", &WheelCollider::sidewaysFriction, &WheelCollider::setSidewaysFriction)
        .readonly("isGrounded", &WheelCollider::isGrounded)
        .readonly("rpm", &WheelCollider::rpm);
}

}  // namespace engine
