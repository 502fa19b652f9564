// What a contact event carries: the other side of the contact as seen from the
// receiving side, the contact points and the relative velocity.
//
// Conventions (the game's dent formulas rely on both):
// - every normal points from the other side INTO this side;
// - relativeVelocity is the other side's velocity minus this side's, taken before
//   the step's contact solve (the impact velocity).
// Pointers are valid for the duration of the call (destruction is deferred to the
// end of the frame); keep a Ref to hold on to anything longer.
#pragma once

#include "platform/math/Vector3.h"

#include <vector>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vector3 point;                      // world point on this side's surface
    Vector3 normal;                     // unit, from the other side into this side
    Collider* thisCollider = nullptr;   // this side's collider of the contact
    Collider* otherCollider = nullptr;  // the other side's collider
    float separation = 0.0f;            // negative when penetrating (metres)
};

struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other collider's rigid body (null for a static side)
    GameObject* gameObject = nullptr;  // the other collider's object
    Vector3 relativeVelocity;          // other's velocity minus this side's (m/s)
    std::vector<ContactPoint> contacts;
    Vector3 impulse;  // total impulse the step applied to this side (N·s)
};

}  // namespace engine
