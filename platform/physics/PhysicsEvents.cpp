// Zone and contact events: gathered after each step, delivered to the components of both sides.
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/internal/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_detail;

namespace {

constexpr float kContactSlop = 0.005f;  // manifold points farther apart than this are not touching

// Calls fn on every running component of 'obj'. Components added meanwhile are reached too;
// the loop stops when the event goes void (its side was freed by a handler).
template <class F>
void deliverTo(GameObject* obj, const PendingEvent& e, F&& fn) {
    if (!obj || obj->destroyRequested() || !obj->activeInHierarchy()) return;
    // Indexing with a fresh size() on each turn copes with a handler adding a component and so
    // reallocating the vector, which would leave an iterator dangling.
    for (size_t i = 0; i < obj->components().size(); ++i) {
        Component* c = obj->components()[i].get();
        if (c->isRunnable()) fn(*c);
        // e refers to the entry inside the buffer, so the nulls that forget() writes during fn are
        // visible here.
        if (!e.self || !e.other) return;
    }
}

// Drops a contact pair, keeping its point list for the next new pair.
PairMap<ContactPair>::iterator dropContact(WorldData& d, PairMap<ContactPair>::iterator it) {
    d.sparePointLists.push_back(std::move(it->second.points));
    return d.contacts.erase(it);
}

}  // namespace

// Appends one event for each side named in sides, the trigger's before the other's. Nothing is
// delivered yet, and the pair is copied by pointer and key, so the event outlives the map entry it
// came from.
void PhysicsWorldEvents::makeZoneEvents(EventKind k, uint64_t key, ColliderData& t, ColliderData& o,
                                        EventBuffer& out, unsigned sides) {
    for (int side = 0; side < 2; ++side) {
        if (!(sides & (side == 0 ? kTriggerSide : kOtherSide))) continue;
        ColliderData& self = side == 0 ? t : o;
        PendingEvent e;
        e.kind = k;
        e.key = key;
        e.self = &self;
        e.other = side == 0 ? &o : &t;
        e.receiver = self.owner->gameObject();
        // A collider sitting on a different object from its body notifies both objects. When the
        // two are the same, receiver2 stays null, so the components are not called twice.
        if (self.body && self.body->owner->gameObject() != e.receiver)
            e.receiver2 = self.body->owner->gameObject();
        out.events.push_back(e);
    }
}

// Appends one event per side, both referring to the same run of points, which deliver() turns
// round for the side that is not A. pts is null for a contact that ended, which leaves pointCount
// at 0. Unlike a zone event, a contact has one receiver: the body's object if there is a body,
// otherwise the collider's own.
void PhysicsWorldEvents::makeContactEvents(EventKind k, uint64_t key, ColliderData& a, ColliderData& b,
                                           const std::vector<RawContact>* pts, EventBuffer& out) {
    // A side without a body in the world counts as standing still. With A moving at 10 m/s along x
    // into a static B, A receives 0 - 10 = -10 and B receives +10.
    const btVector3 va = a.body && a.body->inWorld ? a.body->preVelocity : btVector3(0, 0, 0);
    const btVector3 vb = b.body && b.body->inWorld ? b.body->preVelocity : btVector3(0, 0, 0);
    // Kept as an index because later inserts may reallocate the points vector.
    const uint32_t first = static_cast<uint32_t>(out.points.size());
    const uint32_t count = pts ? static_cast<uint32_t>(pts->size()) : 0u;
    if (pts) out.points.insert(out.points.end(), pts->begin(), pts->end());
    for (int side = 0; side < 2; ++side) {
        ColliderData& self = side == 0 ? a : b;
        ColliderData& other = side == 0 ? b : a;
        PendingEvent e;
        e.kind = k;
        e.key = key;
        e.self = &self;
        e.other = &other;
        e.receiver = self.body ? self.body->owner->gameObject() : self.owner->gameObject();
        e.otherBody = other.body ? other.body->owner : nullptr;
        e.selfIsA = side == 0;
        e.relativeVelocity = side == 0 ? fromBt(vb - va) : fromBt(va - vb);
        e.firstPoint = first;
        e.pointCount = count;
        out.events.push_back(e);
    }
}

void PhysicsWorldEvents::removalEvents(WorldData& d, ColliderData& c, EventBuffer& out) {
    for (auto it = d.zones.begin(); it != d.zones.end();) {
        ZonePair& z = it->second;
        if (z.trigger == &c || z.other == &c) {
            // Only the sides that heard of the enter hear of the exit; an enter still waiting in a
            // buffer is dropped. A side whose enter or stay is being delivered gets its exit
            // once that delivery is through.
            for (unsigned side : {kTriggerSide, kOtherSide}) {
                if (!(z.announced & side)) continue;
                EventBuffer* target = &out;
                for (size_t i = 0; i < d.zoneDeliveryDepth; ++i)
                    if (d.zoneDeliveries[i]->key == it->first && d.zoneDeliveries[i]->side == side)
                        target = d.zoneDeliveries[i]->deferred;
                makeZoneEvents(EventKind::ZoneExit, it->first, *z.trigger, *z.other, *target, side);
            }
            it = d.zones.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = d.contacts.begin(); it != d.contacts.end();) {
        ContactPair& p = it->second;
        if (p.a == &c || p.b == &c) {
            if (p.announced) makeContactEvents(EventKind::ContactEnd, it->first, *p.a, *p.b, nullptr, out);
            it = dropContact(d, it);
        } else {
            ++it;
        }
    }
}

// Takes a collider, a body or both; a null argument matches nothing. Losing a collider voids the
// event, since delivery dereferences both sides, while losing a body only clears otherBody, which
// handlers may see as null. Entries are nulled and not erased because deliver() is walking these
// buffers by index and holds references into them.
void PhysicsWorldEvents::forget(WorldData& d, const ColliderData* c, const Rigidbody* body) {
    auto clear = [&](EventBuffer& buf) {
        for (PendingEvent& e : buf.events) {
            if (c && (e.self == c || e.other == c)) e.self = e.other = nullptr;
            if (body && e.otherBody == body) e.otherBody = nullptr;
        }
    };
    for (EventBuffer* buf : d.delivering) clear(*buf);
    // Deferred buffers may already hold exits although their own delivery has not begun, so they
    // are not in d.delivering yet.
    for (size_t i = 0; i < d.zoneDeliveryDepth; ++i) clear(*d.zoneDeliveries[i]->deferred);
}

void PhysicsWorldEvents::deliver(WorldData& d, EventBuffer& buf) {
    if (buf.events.empty()) return;
    d.delivering.push_back(&buf);
    for (size_t i = 0; i < buf.events.size(); ++i) {
        PendingEvent& e = buf.events[i];
        if (!e.self || !e.other) continue;
        // An enter or stay whose pair ended meanwhile (a handler disabled a side) is dropped.
        unsigned zoneSide = 0;
        if (e.kind == EventKind::ZoneEnter || e.kind == EventKind::ZoneStay) {
            auto it = d.zones.find(e.key);
            if (it == d.zones.end()) continue;
            zoneSide = e.self == it->second.trigger ? kTriggerSide : kOtherSide;
            it->second.announced |= zoneSide;
        } else if (e.kind == EventKind::ContactBegin || e.kind == EventKind::ContactStay) {
            auto it = d.contacts.find(e.key);
            if (it == d.contacts.end()) continue;
            it->second.announced = true;
        }
        switch (e.kind) {
            case EventKind::ZoneEnter:
            case EventKind::ZoneStay:
            case EventKind::ZoneExit: {
                const EventKind kind = e.kind;
                EventBuffer deferred;
                ZoneDelivery delivery{e.key, zoneSide, &deferred};
                const bool tracked = zoneSide && d.zoneDeliveryDepth < d.zoneDeliveries.size();
                if (tracked) d.zoneDeliveries[d.zoneDeliveryDepth++] = &delivery;
                for (GameObject* r : {e.receiver, e.receiver2}) {
                    if (!r || !e.self || !e.other) continue;
                    deliverTo(r, e, [&](Component& comp) {
                        Collider& o = *e.other->owner;
                        if (kind == EventKind::ZoneEnter)
                            comp.onZoneEnter(o);
                        else if (kind == EventKind::ZoneStay)
                            comp.onZoneStay(o);
                        else
                            comp.onZoneExit(o);
                    });
                }
                if (tracked) {
                    --d.zoneDeliveryDepth;
                    deliver(d, deferred);
                }
                break;
            }
            default: {
                Collider* self = e.self->owner;
                Collider* other = e.other->owner;
                Collision col;
                col.collider = other;
                col.rigidbody = e.otherBody;
                col.gameObject = other->gameObject();
                col.relativeVelocity = e.relativeVelocity;
                btVector3 impulse(0, 0, 0);
                // The list comes from the world's per-level store and goes back after delivery,
                // so a step's contacts allocate nothing once each level has held its largest.
                const size_t level = d.delivering.size() - 1;
                if (d.deliveryContacts.size() <= level) d.deliveryContacts.resize(level + 1);
                col.contacts.swap(d.deliveryContacts[level]);
                col.contacts.clear();
                for (uint32_t k = 0; k < e.pointCount; ++k) {
                    const RawContact& rc = buf.points[e.firstPoint + k];
                    ContactPoint cp;
                    const btVector3 n = e.selfIsA ? rc.normalOnB : -rc.normalOnB;
                    cp.point = fromBt(e.selfIsA ? rc.onA : rc.onB);
                    cp.normal = fromBt(n);
                    cp.thisCollider = self;
                    cp.otherCollider = other;
                    cp.separation = rc.distance;
                    impulse += n * rc.impulse;
                    col.contacts.push_back(cp);
                }
                col.impulse = fromBt(impulse);
                const EventKind kind = e.kind;
                deliverTo(e.receiver, e, [&](Component& comp) {
                    col.rigidbody = e.otherBody;
                    if (kind == EventKind::ContactBegin)
                        comp.onContactBegin(col);
                    else if (kind == EventKind::ContactStay)
                        comp.onContactStay(col);
                    else
                        comp.onContactEnd(col);
                });
                col.contacts.swap(d.deliveryContacts[level]);
                break;
            }
        }
    }
    d.delivering.pop_back();
}

namespace {

// Collects the compound child indices of the touching points of one pair: (index on 'first',
// index on the other object). The points themselves are not kept: the pair's algorithm writes
// to the world's scratch manifold, which stays empty.
struct ZoneTouch : btManifoldResult {
    ZoneTouch(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
              std::vector<std::pair<int, int>>& h)
        : btManifoldResult(w0, w1), first(w0->getCollisionObject()), hits(h) {
        m_partId0 = m_partId1 = m_index0 = m_index1 = -1;
    }
    const btCollisionObject* first;
    std::vector<std::pair<int, int>>& hits;  // the world's, kept between steps
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        if (depth > 0.0f) return;  // apart
        if (m_body0Wrap->getCollisionObject() == first)
            hits.emplace_back(m_index0, m_index1);
        else
            hits.emplace_back(m_index1, m_index0);
    }
};

// Tests one zone pair at the objects' current poses with the contact algorithm Bullet's own narrow
// phase would pick for the two shapes (box against box or sphere in closed form), kept on the
// broadphase pair from step to step; the pair cache frees it with the pair.
void touchTest(WorldData& d, btBroadphasePair& pair, std::vector<std::pair<int, int>>& hits) {
    auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
    if (!pair.m_algorithm)
        pair.m_algorithm = d.dispatcher.findAlgorithm(&w0, &w1, &d.zoneManifold, BT_CONTACT_POINT_ALGORITHMS);
    if (!pair.m_algorithm) return;
    d.zoneManifold.setBodies(o0, o1);
    ZoneTouch touch(&w0, &w1, hits);
    pair.m_algorithm->processCollision(&w0, &w1, d.dyn.getDispatchInfo(), &touch);
    d.zoneManifold.clearManifold();
}

// Zone pairs are tested exactly at the poses the step ended with, so enter and exit land on the
// step the overlap begins or ends. Bullet's own narrow phase skips them (see nearCallback): its
// manifolds are computed before the step moves the bodies and its pair cache drops pairs lazily.
void gatherZones(WorldData& d, EventBuffer& events) {
    // The step refreshed the bounds of moving objects (physicsStep), so the pair cache holds every
    // pair whose bounds overlap now.
    std::vector<std::pair<int, int>>& hits = d.zoneHits;
    btBroadphasePairArray& pairs = d.dyn.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphaseProxy* h0 = pairs[i].m_pProxy0;
        const btBroadphaseProxy* h1 = pairs[i].m_pProxy1;
        const auto* o0 = static_cast<const btCollisionObject*>(h0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(h1->m_clientObject);
        if (o0->getUserIndex() != kTriggerObject && o1->getUserIndex() != kTriggerObject) continue;
        if (!TestAabbAgainstAabb2(h0->m_aabbMin, h0->m_aabbMax, h1->m_aabbMin, h1->m_aabbMax)) continue;
        hits.clear();
        touchTest(d, pairs[i], hits);
        for (const auto& [i0, i1] : hits) {
            ColliderData* c0 = colliderOf(o0, i0);
            ColliderData* c1 = colliderOf(o1, i1);
            if (!alive(c0) || !alive(c1) || c0 == c1) continue;
            if (!c0->body && !c1->body) continue;
            if (!layers::collides(c0->owner->gameObject()->layer(), c1->owner->gameObject()->layer()))
                continue;
            const uint64_t key = PairKey::make(c0->id, c1->id);
            auto [it, inserted] = d.zones.try_emplace(key);
            ZonePair& z = it->second;
            if (z.seen == d.step) continue;
            z.seen = d.step;
            if (inserted) {
                const bool firstIsTrigger = c0->builtTrigger;
                z.trigger = firstIsTrigger ? c0 : c1;
                z.other = firstIsTrigger ? c1 : c0;
                z.fresh = true;
            }
        }
    }
    // Enters and stays in pair order (the pair cache's own order depends on the broadphase).
    for (auto& [key, z] : d.zones) {
        if (z.seen != d.step) continue;
        PhysicsWorldEvents::makeZoneEvents(z.fresh ? EventKind::ZoneEnter : EventKind::ZoneStay, key,
                                           *z.trigger, *z.other, events);
        z.fresh = false;
    }
    for (auto it = d.zones.begin(); it != d.zones.end();) {
        ZonePair& z = it->second;
        if (z.seen == d.step) {
            ++it;
            continue;
        }
        if (z.announced)
            PhysicsWorldEvents::makeZoneEvents(EventKind::ZoneExit, it->first, *z.trigger, *z.other, events,
                                               z.announced);
        it = d.zones.erase(it);
    }
}

}  // namespace

namespace {
// The contact pair of two touching colliders, made on its first touch; null when the two make none
// (one is going, both are static, or their layers do not collide). Marks it seen this step.
ContactPair* contactPairFor(WorldData& d, ColliderData* c0, ColliderData* c1) {
    if (!alive(c0) || !alive(c1) || c0 == c1) return nullptr;
    if (!c0->body && !c1->body) return nullptr;  // a pair left over from a body that has gone
    if (!layers::collides(c0->owner->gameObject()->layer(), c1->owner->gameObject()->layer())) return nullptr;
    auto [it, inserted] = d.contacts.try_emplace(PairKey::make(c0->id, c1->id));
    ContactPair& p = it->second;
    if (inserted) {
        p.a = c0->id < c1->id ? c0 : c1;
        p.b = c0->id < c1->id ? c1 : c0;
        p.fresh = true;
        if (!d.sparePointLists.empty()) {
            p.points = std::move(d.sparePointLists.back());
            d.sparePointLists.pop_back();
            p.points.clear();
        }
    }
    if (p.seen != d.step) {
        p.seen = d.step;
        p.points.clear();
    }
    return &p;
}
}  // namespace

void physics_detail::gatherAndDeliver(WorldData& d) {
    EventBuffer& events = d.stepEvents;
    events.clear();
    gatherZones(d, events);
    // Contact pairs from the step's manifolds (trigger pairs have none).
    const int n = d.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d.dispatcher.getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (o0->getUserIndex() == kTriggerObject || o1->getUserIndex() == kTriggerObject) continue;
        // The points of a manifold mostly share one collider pair: it is looked up once for a run of them.
        const ColliderData* last0 = nullptr;
        const ColliderData* last1 = nullptr;
        ContactPair* pair = nullptr;  // the run's pair, null when the run's colliders make none
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kContactSlop && pt.getAppliedImpulse() <= 0.0f) {
                // Not touching, and the solver did not push them apart this step (the impact step of a
                // fast body counts even before the surfaces meet).
                continue;
            }
            ColliderData* c0 = colliderOf(o0, pt.m_index0);
            ColliderData* c1 = colliderOf(o1, pt.m_index1);
            if (!c0 || !c1) continue;
            if (c0 != last0 || c1 != last1) {
                last0 = c0;
                last1 = c1;
                pair = contactPairFor(d, c0, c1);
            }
            if (!pair) continue;
            ContactPair& p = *pair;
            RawContact rc;
            if (c0->id < c1->id) {
                rc.onA = pt.getPositionWorldOnA();
                rc.onB = pt.getPositionWorldOnB();
                rc.normalOnB = pt.m_normalWorldOnB;
            } else {
                rc.onA = pt.getPositionWorldOnB();
                rc.onB = pt.getPositionWorldOnA();
                rc.normalOnB = -pt.m_normalWorldOnB;
            }
            rc.distance = pt.getDistance();
            rc.impulse = pt.getAppliedImpulse();
            p.points.push_back(rc);
        }
    }
    for (auto it = d.contacts.begin(); it != d.contacts.end();) {
        ContactPair& p = it->second;
        if (p.seen != d.step) {
            if (p.announced)
                PhysicsWorldEvents::makeContactEvents(EventKind::ContactEnd, it->first, *p.a, *p.b, nullptr,
                                                      events);
            it = dropContact(d, it);
            continue;
        }
        PhysicsWorldEvents::makeContactEvents(p.fresh ? EventKind::ContactBegin : EventKind::ContactStay,
                                              it->first, *p.a, *p.b, &p.points, events);
        p.fresh = false;
        ++it;
    }
    PhysicsWorldEvents::deliver(d, events);
}

}  // namespace engine
