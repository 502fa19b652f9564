// A raycast-suspension wheel on the nearest ancestor Rigidbody. Each physics step
// it casts from the wheel's rest-top point (object position + center) down the
// object's -Y axis over suspensionDistance + radius, pushes the body up with a
// spring-damper force, and applies tyre forces at the contact: a longitudinal force
// from motor and brake torque and a lateral force against sideways slip, both
// limited by the tyre's grip (friction × load).
//
// The wheel's forward is the object's +Z turned by steerAngle about its +Y; positive
// motor torque drives the body along that forward.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <memory>

namespace engine {

class Collider;
class Rigidbody;

namespace physics_detail {
struct PhysicsAccess;
struct WheelCast;
}  // namespace physics_detail

// The wheel's contact with the ground in the last step.
struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    float force = 0.0f;         // suspension force (N)
    float forwardSlip = 0.0f;   // longitudinal slip (m/s, wheel surface speed minus ground speed)
    float sidewaysSlip = 0.0f;  // lateral sliding speed (m/s)
    Collider* collider = nullptr;
};

class WheelCollider : public Component {
  public:
    WheelCollider();
    ~WheelCollider() override;

    float radius() const { return radius_; }
    void setRadius(float r) { radius_ = r > 0.001f ? r : 0.001f; }
    // Suspension travel (m) below the rest-top point.
    float suspensionDistance() const { return suspensionDistance_; }
    void setSuspensionDistance(float d) { suspensionDistance_ = d > 0.0f ? d : 0.0f; }
    // Spring stiffness (N/m) and damper (N·s/m).
    float spring() const { return spring_; }
    void setSpring(float s) { spring_ = s > 0.0f ? s : 0.0f; }
    float damper() const { return damper_; }
    void setDamper(float d) { damper_ = d > 0.0f ? d : 0.0f; }
    // Drive torque (N·m), positive forward; brake torque (N·m, not negative).
    float motorTorque() const { return motorTorque_; }
    void setMotorTorque(float t) { motorTorque_ = t; }
    float brakeTorque() const { return brakeTorque_; }
    void setBrakeTorque(float t) { brakeTorque_ = t > 0.0f ? t : 0.0f; }
    // Steering angle in degrees about the wheel's up axis (positive turns towards +X).
    float steerAngle() const { return steerAngle_; }
    void setSteerAngle(float deg) { steerAngle_ = deg; }
    // Wheel mass (kg): sets the wheel's spin inertia 0.5·m·r².
    float mass() const { return mass_; }
    void setMass(float m) { mass_ = m > 0.01f ? m : 0.01f; }
    // Wheel centre offset in the object's local space.
    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& c) { center_ = c; }
    // Grip coefficients along and across the tyre.
    float forwardFriction() const { return forwardFriction_; }
    void setForwardFriction(float f) { forwardFriction_ = f > 0.0f ? f : 0.0f; }
    float sidewaysFriction() const { return sidewaysFriction_; }
    void setSidewaysFriction(float f) { sidewaysFriction_ = f > 0.0f ? f : 0.0f; }

    // Pose of the visible wheel: centre at the suspension's current extension, rotation with
    // steering and spin.
    void getWorldPose(Vector3& pos, Quaternion& rot) const;
    bool isGrounded() const { return grounded_; }
    bool getGroundHit(WheelHit& hit) const;
    // Spin in revolutions per minute (positive rolling forward).
    float rpm() const;
    Rigidbody* attachedRigidbody() const;

    void onActivate() override;
    void onDeactivate() override;

  private:
    // Module internals, reached through physics_detail::PhysicsAccess: one suspension and
    // tyre step, run by the physics world before the simulation step.
    friend struct physics_detail::PhysicsAccess;
    void simulate(float dt, int wheelsOnBody);
    // After the step: the suspension's extension at the body's new pose (for getWorldPose). Its
    // cast is kept for the next step's simulate, which reuses it when nothing moved in between.
    void updatePose();

    float radius_ = 0.5f;
    float suspensionDistance_ = 0.3f;
    float spring_ = 35000.0f;
    float damper_ = 4500.0f;
    float motorTorque_ = 0.0f;
    float brakeTorque_ = 0.0f;
    float steerAngle_ = 0.0f;
    float mass_ = 20.0f;
    Vector3 center_;
    float forwardFriction_ = 1.0f;
    float sidewaysFriction_ = 1.0f;

    // Working state.
    bool grounded_ = false;
    bool registered_ = false;
    float extension_ = -1.0f;  // current suspension extension (m), < 0 until the first step
    float omega_ = 0.0f;       // spin (rad/s)
    float spinDeg_ = 0.0f;     // accumulated spin angle (degrees)
    WheelHit hit_;
    std::unique_ptr<physics_detail::WheelCast> cast_;
};

}  // namespace engine
