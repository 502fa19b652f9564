// A dynamic or kinematic rigid body on its object. Its colliders are the
// colliders on its object and descendants that have no closer Rigidbody (a
// compound body). Poses stay in sync both ways: the simulation writes the body's
// pose to the object's transform each step, and a pose set by code teleports the
// body at the next step (velocity kept).
//
// Forces, impulses and velocity changes added with addForce / addTorque act in the
// next simulation step (reading velocity() right after shows no change); setting
// velocity() acts at once. Every change of velocity or force wakes a sleeping body.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <memory>

namespace engine {

namespace physics_detail {
struct BodyAccess;
struct BodyData;
struct PhysicsAccess;
}  // namespace physics_detail

enum class ForceMode {
    Force = 0,           // continuous, mass-dependent (N)
    Impulse = 1,         // instantaneous, mass-dependent (N·s)
    VelocityChange = 2,  // instantaneous, ignores mass (m/s)
    Acceleration = 3,    // continuous, ignores mass (m/s²)
};

// Axes a body may not move along / turn about (flags; combine with |).
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool hasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    // Masses the solver carries against the static world and the game's 1 kg cars: heavier
    // bodies sink through static ground (1e10 kg) or turn NaN (3e38 kg). Scene data outside
    // this range is a load error; code that sets one is clamped to it.
    static constexpr float kMinMass = 1e-4f;
    static constexpr float kMaxMass = 1e5f;

    // Mass in kg (clamped to [kMinMass, kMaxMass]; NaN keeps the mass).
    float mass() const { return mass_; }
    void setMass(float m);
    // Linear drag: velocity shrinks by 1 / (1 + drag·dt) per step.
    float drag() const { return drag_; }
    void setDrag(float d);
    // Angular drag, same law on the angular velocity (default 0.05).
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool g);
    // A kinematic body follows its transform, pushes dynamic bodies and is not pushed.
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool k);
    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints c);

    // World linear velocity (m/s).
    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    // World angular velocity (radians/s, about the axis by the left-hand rule of the engine).
    Vector3 angularVelocity() const;
    void setAngularVelocity(const Vector3& w);

    void addForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // A force at a world point: also turns the body about its centre of mass.
    void addForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);

    // Centre of mass in the object's local space (unscaled). By default the volume-weighted
    // centre of the body's colliders; setting it fixes it until resetCenterOfMass().
    Vector3 centerOfMass() const;
    void setCenterOfMass(const Vector3& local);
    void resetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Velocity of the body at a world point: v + w × (p − centre of mass).
    Vector3 getPointVelocity(const Vector3& worldPoint) const;

    // The body's pose (its object's world pose).
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports the body (same as setting the object's transform).
    void setPosition(const Vector3& p);
    void setRotation(const Quaternion& q);

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    void onActivate() override;
    void onDeactivate() override;
    void onDestroy() override;

  private:
    friend class PhysicsWorld;
    friend struct physics_detail::BodyAccess;
    friend struct physics_detail::PhysicsAccess;
    physics_detail::BodyData* data() const { return data_.get(); }
    void changed(bool rebuild);
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    bool comSet_ = false;
    Vector3 com_;
    // Velocities kept while the body is not in the simulation (inactive, not built yet).
    Vector3 velocity_;
    Vector3 angularVelocity_;
    std::unique_ptr<physics_detail::BodyData> data_;
};

}  // namespace engine
