#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

namespace engine {

namespace {
uint64_t g_stampCounter = 0;
}

void Transform::touch() {
    stamp_ = ++g_stampCounter;
}

// The counter only grows, so the largest stamp on the chain marks the latest change: an own stamp
// of 5 under a parent stamped 9 gives 9.
uint64_t Transform::changeStamp() const {
    uint64_t s = stamp_;
    for (Transform* p = parent(); p; p = p->parent()) s = s > p->stamp_ ? s : p->stamp_;
    return s;
}

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    owner_.setParent(parent ? &parent->gameObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const {
    return static_cast<int>(owner_.children().size());
}

Transform* Transform::child(int index) const {
    const auto& c = owner_.children();
    if (index < 0 || index >= static_cast<int>(c.size())) return nullptr;
    return &c[static_cast<size_t>(index)]->transform();
}

void Transform::setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    touch();
}
void Transform::setLocalRotation(const Quaternion& q) {
    localRotation_ = q.normalized();
    touch();
}
void Transform::setLocalScale(const Vector3& s) {
    localScale_ = s;
    touch();
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 m = localMatrix();
    for (Transform* p = parent(); p; p = p->parent()) m = p->localMatrix() * m;
    return m;
}

Vector3 Transform::position() const {
    Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
    return q;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent()) s = Vector3::scale(p->localScale_, s);
    return s;
}

void Transform::setPosition(const Vector3& p) {
    Transform* par = parent();
    setLocalPosition(par ? par->inverseTransformPoint(p) : p);
}

void Transform::setRotation(const Quaternion& q) {
    Transform* par = parent();
    // World rotation is parent * local, so local is inverse(parent) * world: under a parent turned
    // 90 degrees about Y, a target of 120 about Y is stored as 30.
    setLocalRotation(par ? par->rotation().inverse() * q : q);
}

void Transform::setPositionAndRotation(const Vector3& p, const Quaternion& q) {
    setPosition(p);
    setRotation(q);
}

void Transform::rotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Quaternion::angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const Vector3& worldPoint, const Vector3& up) {
    Vector3 d = worldPoint - position();
    // Within about 1e-6 units of the target there is no usable direction, so the rotation is left
    // as it is.
    if (d.sqrMagnitude() > 1e-12f) setRotation(Quaternion::lookRotation(d, up));
}

}  // namespace engine
