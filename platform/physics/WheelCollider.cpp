#include "platform/physics/WheelCollider.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/PhysicsAccess.h"
#include "platform/physics/internal/PhysicsInternal.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_detail;

namespace {

// Share of the contact point's height below the centre of mass at which tyre forces act (1: at the contact).
constexpr float kRollInfluence = 0.3f;

// The suspension ray: the first solid collider that is not part of the wheel's own body.
struct WheelRay : btCollisionWorld::RayResultCallback {
    const BodyData* own = nullptr;
    uint32_t layers = 0;  // the layers the wheel's body collides with
    ColliderData* hit = nullptr;
    btVector3 normal;
    const btCollisionObject* object = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const int kind = o->getUserIndex();
        if (kind == kBodyObject && o->getUserPointer() == own) return false;
        if (kind != kBodyObject && kind != kStaticObject) return false;
        return (layers >> layerOf(o)) & 1u;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        object = r.m_collisionObject;
        hit = colliderOf(r.m_collisionObject, index);
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

uint32_t layersHitBy(int layer) {
    uint32_t mask = 0;
    for (int l = 0; l < 32; ++l)
        if (layers::collides(layer, l)) mask |= 1u << l;
    return mask;
}

// Casts a suspension ray into 'out' (outcome and key; not marked as kept).
void castSuspension(WorldData& d, const BodyData& own, uint32_t mask, const btVector3& from,
                    const btVector3& to, WheelCast& out) {
    WheelRay ray;
    ray.own = &own;
    ray.layers = mask;
    ray.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // for shapes other than boxes
    rayTest(d, from, to, ray);
    ++d.wheelCasts;
    out.step = 0;
    out.own = &own;
    out.layers = mask;
    out.from = from;
    out.to = to;
    out.hit = ray.hasHit();
    out.fraction = ray.m_closestHitFraction;
    out.normal = ray.normal;
    out.object = ray.object;
    out.collider = ray.hit;
}

// Whether the kept cast is the one this step's ray would give: cast after the last step, the
// same ray and layers, and nothing in the scene changed along the ray since.
bool castHolds(const WorldData& d, const WheelCast& c, const BodyData& own, uint32_t mask,
               const btVector3& from, const btVector3& to) {
    return c.step != 0 && c.step + 1 == d.step && c.own == &own && c.layers == mask && c.from == from &&
           c.to == to && !changedAlong(d, from, to);
}

}  // namespace

WheelCollider::WheelCollider() : cast_(std::make_unique<WheelCast>()) {}

WheelCollider::~WheelCollider() {
    if (registered_ && gameObject() && gameObject()->world())
        if (auto* pw = gameObject()->world()->findSystem<PhysicsWorld>())
            PhysicsAccess::removeWheel(*pw, *this);
}

void WheelCollider::onActivate() {
    if (!gameObject() || !gameObject()->world()) return;
    PhysicsAccess::addWheel(gameObject()->world()->system<PhysicsWorld>(), *this);
    registered_ = true;
}

void WheelCollider::onDeactivate() {
    if (registered_ && gameObject() && gameObject()->world())
        if (auto* pw = gameObject()->world()->findSystem<PhysicsWorld>())
            PhysicsAccess::removeWheel(*pw, *this);
    registered_ = false;
    grounded_ = false;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    for (GameObject* o = gameObject(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = c->as<Rigidbody>())
                if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void WheelCollider::getWorldPose(Vector3& pos, Quaternion& rot) const {
    const Transform& t = transform();
    const float ext = extension_ < 0.0f ? suspensionDistance_ : extension_;
    pos = t.transformPoint(center_) - t.up() * ext;
    rot = t.rotation() * Quaternion::euler(0.0f, steerAngle_, 0.0f) * Quaternion::euler(spinDeg_, 0.0f, 0.0f);
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::updatePose() {
    cast_->step = 0;
    Rigidbody* rb = attachedRigidbody();
    World* world = gameObject() ? gameObject()->world() : nullptr;
    PhysicsWorld* pw = world ? world->findSystem<PhysicsWorld>() : nullptr;
    if (!rb || !pw || !PhysicsAccess::data(*rb)->body || !PhysicsAccess::data(*rb)->inWorld) return;
    WorldData& d = PhysicsAccess::data(*pw);
    const Transform& t = transform();
    const float length = suspensionDistance_ + radius_;
    const Vector3 top = t.transformPoint(center_);
    castSuspension(d, *PhysicsAccess::data(*rb), layersHitBy(rb->gameObject()->layer()), toBt(top),
                   toBt(top - t.up() * length), *cast_);
    cast_->step = d.step;
    const float f = cast_->hit ? cast_->fraction : -1.0f;
    extension_ =
        f < 0.0f ? suspensionDistance_ : mathf::clamp(f * length - radius_, 0.0f, suspensionDistance_);
}

float WheelCollider::rpm() const {
    return omega_ * 60.0f / (2.0f * mathf::kPi);
}

void WheelCollider::simulate(float dt, int wheelsOnBody) {
    Rigidbody* rb = attachedRigidbody();
    World* world = gameObject() ? gameObject()->world() : nullptr;
    PhysicsWorld* pw = world ? world->findSystem<PhysicsWorld>() : nullptr;
    if (!rb || !pw || !PhysicsAccess::data(*rb)->body || !PhysicsAccess::data(*rb)->inWorld || dt <= 0.0f) {
        grounded_ = false;
        cast_->step = 0;
        return;
    }
    BodyData& bd = *PhysicsAccess::data(*rb);
    btRigidBody& body = *bd.body;
    const Transform& t = transform();
    const Vector3 up = t.up();
    const Vector3 top = t.transformPoint(center_);
    const float rayLength = suspensionDistance_ + radius_;

    const btVector3 from = toBt(top), to = toBt(top - up * rayLength);
    // The cast after the last step still holds unless something moved since; else cast anew.
    WorldData& d = PhysicsAccess::data(*pw);
    const uint32_t mask = layersHitBy(rb->gameObject()->layer());
    if (!castHolds(d, *cast_, bd, mask, from, to)) castSuspension(d, bd, mask, from, to, *cast_);
    const WheelCast& ray = *cast_;

    const float inertia = 0.5f * mass_ * radius_ * radius_;
    const float share =
        (rb->isKinematic() ? 0.0f : rb->mass()) / static_cast<float>(std::max(1, wheelsOnBody));

    if (!ray.hit || rb->isKinematic()) {
        grounded_ = false;
        extension_ = suspensionDistance_;
        hit_ = WheelHit{};
        // A free wheel spins up under the motor and is stopped by the brake.
        omega_ += motorTorque_ / inertia * dt;
        float brake = brakeTorque_ / inertia * dt;
        omega_ = std::fabs(omega_) <= brake ? 0.0f : omega_ - mathf::sign(omega_) * brake;
        omega_ *= 0.995f;
        spinDeg_ = std::fmod(spinDeg_ + omega_ * dt * mathf::kRad2Deg, 360.0f);
        return;
    }

    grounded_ = true;
    const float dist = ray.fraction * rayLength;
    extension_ = mathf::clamp(dist - radius_, 0.0f, suspensionDistance_);
    const float compression = suspensionDistance_ - extension_;

    const Vector3 point = fromBt(from.lerp(to, ray.fraction));
    Vector3 n = fromBt(ray.normal).normalized();
    if (n == Vector3::zero()) n = up;

    const btVector3 rel = toBt(point) - body.getCenterOfMassPosition();
    Vector3 v = fromBt(body.getVelocityInLocalPoint(rel));
    if (ray.object && ray.object->getUserIndex() == kBodyObject) {
        const auto* other = static_cast<const btRigidBody*>(btRigidBody::upcast(ray.object));
        if (other)
            v -= fromBt(other->getVelocityInLocalPoint(toBt(point) - other->getCenterOfMassPosition()));
    }

    // Spring and damper, kept within what an explicit step can integrate for this wheel's share of the
    // mass. The damper answers the body's speed towards the ground at the wheel: a step in the ground
    // (a kerb, a flattened wreck) compresses the spring at once but is no speed of the body, so it
    // does not kick the car into the air.
    const float k = std::min(spring_, 0.5f * share / (dt * dt));
    const float c = std::min(damper_, share / dt);
    const float rate = -Vector3::dot(v, up);
    float load = std::max(0.0f, k * compression + c * rate);

    // Tyre frame on the ground plane.
    Vector3 fwd = t.rotation() * (Quaternion::euler(0.0f, steerAngle_, 0.0f) * Vector3::forward());
    fwd = Vector3::projectOnPlane(fwd, n).normalized();
    if (fwd == Vector3::zero()) fwd = Vector3::projectOnPlane(t.forward(), n).normalized();
    Vector3 side = Vector3::cross(n, fwd).normalized();

    const float vLong = Vector3::dot(v, fwd);
    const float vLat = Vector3::dot(v, side);

    // Tyre forces act at the contact point, lifted towards the centre of mass along the body's up axis
    // so that cornering rolls the body only a little (as raycast vehicles usually do).
    btVector3 forcePoint = rel;
    {
        const btVector3 bodyUp = body.getWorldTransform().getBasis().getColumn(1);
        const btScalar h = forcePoint.dot(bodyUp);
        forcePoint -= bodyUp * (h * (1.0f - kRollInfluence));
    }
    // The mass this wheel can stop in one step: the body's effective mass at the point along the
    // direction, shared among the wheels on the body.
    auto stoppingMass = [&](const Vector3& dir) {
        const btScalar denom =
            body.computeImpulseDenominator(body.getCenterOfMassPosition() + forcePoint, toBt(dir));
        return denom > 0.0f ? 1.0f / denom / static_cast<float>(std::max(1, wheelsOnBody)) : 0.0f;
    };

    // Longitudinal: drive from the motor, brake against the rolling direction.
    float fLong = motorTorque_ / radius_;
    const float brakeForce = brakeTorque_ / radius_;
    if (brakeForce > 0.0f) {
        const float stop = std::fabs(vLong) * stoppingMass(fwd) / dt;
        fLong -= mathf::sign(vLong) * std::min(brakeForce, stop);
    }
    // Lateral: resist sideways sliding, at most what stops it within the step.
    float fLat = -vLat * stoppingMass(side) / dt;
    const float gripLong = forwardFriction_ * load;
    const float gripLat = sidewaysFriction_ * load;
    fLong = mathf::clamp(fLong, -gripLong, gripLong);
    fLat = mathf::clamp(fLat, -gripLat, gripLat);
    // Friction circle: the two together cannot exceed the grip.
    const float grip = std::max(gripLong, gripLat);
    const float total = std::sqrt(fLong * fLong + fLat * fLat);
    if (total > grip && total > 0.0f) {
        fLong *= grip / total;
        fLat *= grip / total;
    }

    const Vector3 suspension = up * load;
    const Vector3 tyre = fwd * fLong + side * fLat;
    // Suspension at the wheel centre.
    const Vector3 wheelCentre = top - up * extension_;
    body.applyForce(toBt(suspension), toBt(wheelCentre) - body.getCenterOfMassPosition());
    body.applyForce(toBt(tyre), forcePoint);
    if (load > 0.0f || motorTorque_ != 0.0f) body.activate(true);

    // The wheel rolls with the ground; a braked wheel that has stopped stays locked.
    omega_ = vLong / radius_;
    if (brakeTorque_ > 0.0f && std::fabs(vLong) < 0.05f) omega_ = 0.0f;
    spinDeg_ = std::fmod(spinDeg_ + omega_ * dt * mathf::kRad2Deg, 360.0f);

    hit_.point = point;
    hit_.normal = n;
    hit_.forwardDir = fwd;
    hit_.sidewaysDir = side;
    hit_.force = load;
    hit_.forwardSlip = omega_ * radius_ - vLong;
    hit_.sidewaysSlip = vLat;
    hit_.collider = ray.collider ? ray.collider->owner : nullptr;
}

}  // namespace engine
