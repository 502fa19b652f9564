// Private to the physics module: the Bullet side of bodies, colliders and the world.
// Only this module's .cpp files include it.
#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collision.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

namespace engine {
class Collider;
class GameObject;
class PhysicsWorld;
class Rigidbody;
class WheelCollider;
class World;
}  // namespace engine

namespace engine::physics_detail {

inline btVector3 toBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform toBt(const Vector3& p, const Quaternion& q) {
    return btTransform(toBt(q), toBt(p));
}

// What a btCollisionObject stands for (its user index); its user pointer is the
// ColliderData (static, trigger) or BodyData (body).
enum ObjectKind : int { kStaticObject = 1, kTriggerObject = 2, kBodyObject = 3, kQueryObject = 4 };

// A collider's shape in its frame (object position and rotation; scale applied).
struct ShapeBuild {
    enum Kind { None, Box, Sphere, Capsule, ConvexHull, TriangleMesh } kind = None;
    Vector3 halfExtents;          // box
    float radius = 0.0f;          // sphere, capsule
    float halfSegment = 0.0f;     // capsule: half the distance between cap centres
    int axis = 1;                 // capsule axis 0..2
    Vector3 offset;               // shape centre in the frame (box, sphere, capsule)
    std::vector<Vector3> points;  // hull points / mesh vertices in the frame
    std::vector<int> triangles;   // mesh triangles
};

struct BodyData;

struct ColliderData {
    Collider* owner = nullptr;
    int id = 0;
    bool registered = false;
    BodyData* body = nullptr;  // owning body (solid child or attached trigger) after the last sync
    int childIndex = -1;       // index among the body's solid children
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangleMesh;
    std::unique_ptr<btCollisionObject> object;             // static and trigger colliders only
    btTransform shapeLocal = btTransform::getIdentity();   // shape pose in the collider frame
    btTransform localToBody = btTransform::getIdentity();  // collider frame in the body frame
    bool shapeDirty = true;
    bool builtTrigger = false;
    bool inWorld = false;
    Vector3 builtScale{1, 1, 1};
    uint64_t stamp = ~0ull;
    int layer = -1;        // the object's layer when last seen (a change moves the world's change count)
    float volume = 0.0f;   // for the default centre of mass
    Vector3 volumeCenter;  // shape centre in the collider frame
};

struct BodyData {
    Rigidbody* owner = nullptr;
    int id = 0;
    bool registered = false;
    bool dirty = true;
    bool inWorld = false;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderData*> solids;
    std::vector<ColliderData*> triggers;
    std::vector<WheelCollider*> wheels;
    Vector3 com;  // centre of mass in the object frame (unscaled)
    uint64_t stamp = ~0ull;
    int layer = -1;  // the object's layer when last seen
    int depth = 0;
    // Pending from addForce / addTorque until the next step (world space).
    btVector3 force{0, 0, 0}, torque{0, 0, 0};
    btVector3 impulse{0, 0, 0}, angularImpulse{0, 0, 0};
    btVector3 velocityChange{0, 0, 0}, angularVelocityChange{0, 0, 0};
    bool hasPending = false;
    // Velocity before the step's solve (for relative velocities).
    btVector3 preVelocity{0, 0, 0};
    // Kinematic bodies: pose at the last step, to derive their velocity.
    btTransform lastKinematic = btTransform::getIdentity();
    bool kinematicValid = false;
};

// A wheel's last suspension cast (WheelCollider.cpp). The step's cast after the simulation
// serves the next step's forces too while nothing has moved in between: same step boundary,
// no change of the scene along the ray, same ray, same own body and the same layers to hit.
struct WheelCast {
    uint64_t step = 0;  // the step it was cast after (0: nothing kept)
    const BodyData* own = nullptr;
    uint32_t layers = 0;  // the layers the wheel's body collides with
    btVector3 from{0, 0, 0}, to{0, 0, 0};
    // The outcome: the first solid collider along the ray that is not part of the own body.
    bool hit = false;
    float fraction = 1.0f;
    btVector3 normal{0, 0, 0};
    const btCollisionObject* object = nullptr;
    ColliderData* collider = nullptr;
};

// One contact point as found in a manifold, with A and B as the pair's two colliders.
struct RawContact {
    btVector3 onA, onB, normalOnB;  // normal points from B into A
    float distance = 0.0f;
    float impulse = 0.0f;
};

// A map node allocator that keeps freed nodes for the next insert: the pair maps make and
// drop nodes on every step, and once the busiest step has been seen they allocate nothing.
// One free list per node type for the process (physics runs on the main thread only); kept
// blocks are reachable from it until exit.
template <class T>
struct RecyclingAllocator {
    using value_type = T;
    RecyclingAllocator() = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U>&) {}
    T* allocate(size_t n) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        static_assert(sizeof(T) >= sizeof(void*));
        if (n == 1 && freeList()) {
            void* block = freeList();
            freeList() = *static_cast<void**>(block);
            return static_cast<T*>(block);
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) {
        if (n != 1) {
            ::operator delete(p);
            return;
        }
        *reinterpret_cast<void**>(p) = freeList();
        freeList() = p;
    }
    static void*& freeList() {
        static void* head = nullptr;
        return head;
    }
    template <class U>
    bool operator==(const RecyclingAllocator<U>&) const {
        return true;
    }
};

template <class V>
using PairMap = std::map<uint64_t, V, std::less<uint64_t>, RecyclingAllocator<std::pair<const uint64_t, V>>>;

struct PairKey {
    static uint64_t make(int a, int b) {
        uint32_t lo = static_cast<uint32_t>(a < b ? a : b), hi = static_cast<uint32_t>(a < b ? b : a);
        return (static_cast<uint64_t>(hi) << 32) | lo;
    }
};

// Pairs hold raw pointers: a collider leaves every pair (and every event buffer) before it is freed.
struct ZonePair {
    ColliderData* trigger = nullptr;
    ColliderData* other = nullptr;
    uint64_t seen = 0;
    bool fresh = false;  // found for the first time in the current gather
    // Sides whose enter has been delivered (or is being delivered): kTriggerSide, kOtherSide.
    // A side hears of the exit only when it heard of the enter.
    unsigned announced = 0;
};
inline constexpr unsigned kTriggerSide = 1, kOtherSide = 2, kBothSides = 3;

// A zone enter or stay being delivered to one side. An exit of that pair and side made
// meanwhile (a handler switched a collider off) waits here until every component of the side
// has had the enter or stay, so that each component sees a whole visit.
struct ZoneDelivery {
    uint64_t key = 0;
    unsigned side = 0;
    struct EventBuffer* deferred = nullptr;
};

struct ContactPair {
    ColliderData* a = nullptr;  // the lower id
    ColliderData* b = nullptr;
    uint64_t seen = 0;
    bool fresh = false;      // found for the first time in the current gather
    bool announced = false;  // its begin has been delivered
    std::vector<RawContact> points;
};

enum class EventKind { ZoneEnter, ZoneStay, ZoneExit, ContactBegin, ContactStay, ContactEnd };

// One event for one side of a pair: the receivers belong to 'self', the argument is 'other'.
struct PendingEvent {
    EventKind kind = EventKind::ZoneStay;
    uint64_t key = 0;
    ColliderData* self = nullptr;  // null once the event is void (a side was freed)
    ColliderData* other = nullptr;
    GameObject* receiver = nullptr;
    GameObject* receiver2 = nullptr;
    Rigidbody* otherBody = nullptr;
    bool selfIsA = true;
    Vector3 relativeVelocity;
    uint32_t firstPoint = 0, pointCount = 0;
};

struct EventBuffer {
    std::vector<PendingEvent> events;
    std::vector<RawContact> points;
    void clear() {
        events.clear();
        points.clear();
    }
};

bool childShapesCollide(const btCollisionShape* a, const btCollisionShape* b);

class FilterCallback : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    // The pair cache whose size is held to PhysicsWorld::kMaxOverlappingPairs.
    const btOverlappingPairCache* pairs = nullptr;
    mutable bool overBudgetReported = false;

  private:
    bool withinPairBudget() const;
};

struct WorldData {
    explicit WorldData(World& w, PhysicsWorld& s);
    ~WorldData();
    World& world;
    PhysicsWorld& self;
    // Handed to the zone pairs' algorithms instead of a manifold of their own: the zone test takes
    // their points as they come and keeps none (so zone pairs add nothing to the solver's manifolds).
    // First in, last out: the algorithms kept on the broadphase pairs point at it.
    btPersistentManifold zoneManifold{nullptr, nullptr, 0, gContactBreakingThreshold, 0.0f};
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dyn;
    FilterCallback filter;

    std::vector<ColliderData*> colliders;
    std::vector<BodyData*> bodies;
    std::vector<WheelCollider*> wheels;
    bool structureDirty = true;
    // Moves whenever the scene changes between steps: a pose pushed by code, a collider or body
    // added, removed, switched on or off, rebuilt or given another layer (the simulation's own
    // step does not move it).
    uint64_t changes = 1;
    // The change count syncScene last brought the structure up to; a static collider it could not
    // place (no shape yet) makes it look again every time.
    uint64_t syncedChanges = 0;
    bool unplaced = false;
    // Where the scene changed since the wheels' last casts after a step: world bounds, two points
    // a change; a change without a place, or more changes than kChangedBounds, makes it everywhere.
    std::vector<btVector3> changedBounds;
    bool changedEverywhere = true;
    Vector3 gravity{0, -9.81f, 0};
    uint64_t step = 0;
    long long wheelCasts = 0;  // suspension rays cast so far
    // Ordered by pair key (the colliders' creation ids), so a step's events come in the same order
    // on every run and platform, never in hash order.
    PairMap<ZonePair> zones;
    PairMap<ContactPair> contacts;
    // Point lists of dropped contact pairs, kept with their capacity for new pairs.
    std::vector<std::vector<RawContact>> sparePointLists;
    // Contact lists handed to handlers, one per nesting level of delivery, kept between steps.
    std::vector<std::vector<ContactPoint>> deliveryContacts;
    // The compound child pairs of one zone pair test (gatherZones), kept between steps.
    std::vector<std::pair<int, int>> zoneHits;
    EventBuffer stepEvents;
    // Buffers being delivered right now (the step's, and removal exits nested in handlers).
    std::vector<EventBuffer*> delivering;
    // Zone enters and stays being delivered right now, innermost last (a fixed stack: delivery
    // is on every step's path and takes no memory; deeper nesting delivers its exits at once).
    std::array<ZoneDelivery*, 8> zoneDeliveries{};
    size_t zoneDeliveryDepth = 0;
};

// The physics world's view of a Rigidbody's stored state.
struct BodyAccess {
    static Vector3& velocity(Rigidbody& r);
    static Vector3& angularVelocity(Rigidbody& r);
    static bool comSet(const Rigidbody& r);
    static Vector3 com(const Rigidbody& r);
};

// Id source for colliders and bodies (pair keys).
int nextObjectId();
// Layer of the object a collision object stands for.
int layerOf(const btCollisionObject* o);
// The collider a collision object (and compound child index) stands for.
ColliderData* colliderOf(const btCollisionObject* o, int childIndex);
// Collision-object pose of a body from its object's pose.
btTransform bodyTransformFor(const BodyData& b);
// Body pose -> object position / rotation.
void objectPoseFrom(const BodyData& b, const btTransform& t, Vector3& pos, Quaternion& rot);
// Collider frame (object position and rotation) as a Bullet transform.
btTransform colliderFrame(const Collider& c);

// A collider that is registered and whose component and object are not being destroyed.
bool alive(const ColliderData* c);
// Relative pose of a collider frame in a body's object frame.
btTransform relativeTo(const BodyData& b, const Collider& c);
bool sameTransform(const btTransform& a, const btTransform& b);

// Poses in and out of a step (PhysicsSync.cpp): poses set by code pushed into the simulation,
// pending forces applied, and the simulated poses written back to the objects.
void pushPoses(WorldData& d);
// Records where the scene changed: an object's broadphase bounds (before it moves or goes, and
// again once it is placed), given bounds, or everywhere.
void noteChange(WorldData& d, const btCollisionObject* o);
void noteChange(WorldData& d, const btVector3& min, const btVector3& max);
void noteChangeEverywhere(WorldData& d);
// Starts a new record (right before the wheels' casts after a step); whether a change since
// touches the bounds of a ray from 'from' to 'to'.
void clearChanges(WorldData& d);
bool changedAlong(const WorldData& d, const btVector3& from, const btVector3& to);
void applyPending(WorldData& d, float dt);
void writeBack(WorldData& d);

// A ray cast from 'from' to 'to' through the world into 'out' (PhysicsRay.cpp): the broadphase
// walk of Bullet's own, with boxes hit exactly.
void rayTest(WorldData& d, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& out);

// Shapes (PhysicsShapes.cpp).
float shapeVolume(const ShapeBuild& s);
Vector3 shapeCentre(const ShapeBuild& s);
void buildColliderShape(ColliderData& c, bool forBody);

// Events (PhysicsEvents.cpp): the step's zone and contact pairs gathered, then delivered.
void gatherAndDeliver(WorldData& d);

struct PhysicsWorldEvents {
    static void deliver(WorldData& d, EventBuffer& buf);
    static void removalEvents(WorldData& d, ColliderData& c, EventBuffer& out);
    static void forget(WorldData& d, const ColliderData* c, const Rigidbody* body);
    static void makeZoneEvents(EventKind k, uint64_t key, ColliderData& t, ColliderData& o, EventBuffer& out,
                               unsigned sides = kBothSides);
    static void makeContactEvents(EventKind k, uint64_t key, ColliderData& a, ColliderData& b,
                                  const std::vector<RawContact>* pts, EventBuffer& out);
};

}  // namespace engine::physics_detail
