// Shared helpers for the physics tests: a world, object builders, stepping, and a
// spy component that records zone and contact events with the step they came in.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

// One callback as plain data. The names are copied into strings when the event arrives, so records
// can be compared after the step is over and after the objects have changed.
struct EventRecord {
    std::string kind;      // "enter", "stay", "exit", "begin", "stay-contact", "end"
    std::string receiver;  // object name of the receiving component
    std::string other;     // other collider's object name
    long long step = 0;
    Collision collision;  // contact events only (pointers valid only during the call)
    // This and the fields below are copied out of the first contact while its pointers are still
    // valid. They keep their default values for zone events and for contacts that arrive with an
    // empty contact list.
    Vector3 firstNormal;
    Vector3 firstPoint;
    Vector3 relativeVelocity;
    std::string thisColliderObject;
};

// Spies on different objects append to one shared log, so the log also keeps the order of events
// between receivers.
class EventSpy : public Component {
  public:
    // Not owned. While it is null, callbacks are dropped without a record.
    std::vector<EventRecord>* log = nullptr;
    void onZoneEnter(Collider& c) override { add("enter", c); }
    void onZoneStay(Collider& c) override { add("stay", c); }
    void onZoneExit(Collider& c) override { add("exit", c); }
    void onContactBegin(const Collision& c) override { addContact("begin", c); }
    void onContactStay(const Collision& c) override { addContact("stay-contact", c); }
    void onContactEnd(const Collision& c) override { addContact("end", c); }

  private:
    // The count of physics steps serves as the clock. Two events with the same number came in the
    // same step, and a gap of 1 means consecutive steps.
    long long step() const { return world().findSystem<PhysicsWorld>()->stats().steps; }
    void add(const char* k, Collider& c) {
        if (log) log->push_back({k, gameObject()->name(), c.gameObject()->name(), step()});
    }
    void addContact(const char* k, const Collision& c) {
        if (!log) return;
        // The other object may be null in a contact, in which case it is recorded under an empty
        // name.
        EventRecord r{k, gameObject()->name(), c.gameObject ? c.gameObject->name() : "", step()};
        r.relativeVelocity = c.relativeVelocity;
        if (!c.contacts.empty()) {
            r.firstNormal = c.contacts[0].normal;
            r.firstPoint = c.contacts[0].point;
            r.thisColliderObject = c.contacts[0].thisCollider->gameObject()->name();
        }
        r.collision = c;
        log->push_back(r);
    }
};

// GoogleTest builds a new fixture for each test, so the world and the event log start fresh every
// time.
class PhysicsTest : public ::testing::Test {
  protected:
    World world;
    std::vector<EventRecord> events;

    PhysicsWorld& physics() { return world.system<PhysicsWorld>(); }

    // The position is set after parenting and is in world space, also for children: a part at x =
    // 2 under a parent at x = 2 has no offset from it.
    GameObject* object(const std::string& name, const Vector3& pos, GameObject* parent = nullptr) {
        GameObject* o = world.createObject(name, parent);
        o->transform().setPosition(pos);
        return o;
    }
    // A box; mass > 0 adds a Rigidbody.
    GameObject* box(const std::string& name, const Vector3& pos, const Vector3& size, float mass = 0.0f,
                    GameObject* parent = nullptr) {
        GameObject* o = object(name, pos, parent);
        o->addComponent<BoxCollider>()->setSize(size);
        // With mass 0 the object stays a bare collider: static scenery, or one shape of the
        // compound body above it when a parent has the Rigidbody.
        if (mass > 0.0f) o->addComponent<Rigidbody>()->setMass(mass);
        return o;
    }
    GameObject* ball(const std::string& name, const Vector3& pos, float radius, float mass = 0.0f) {
        GameObject* o = object(name, pos);
        o->addComponent<SphereCollider>()->setRadius(radius);
        if (mass > 0.0f) o->addComponent<Rigidbody>()->setMass(mass);
        return o;
    }
    // Centred at -0.5 with height 1, so the top surface lies at exactly y = 0.
    GameObject* ground() { return box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }
    EventSpy* spy(GameObject* o) {
        auto* s = o->addComponent<EventSpy>();
        s->log = &events;
        return s;
    }
    // One frame of exactly one fixed step.
    void step(int n = 1) {
        // A frame as long as the fixed step keeps frames and physics steps in lockstep, which lets
        // tests reason in step counts.
        for (int i = 0; i < n; ++i) world.tick(world.time().fixedDeltaTime());
    }
    // Adding 0.5 rounds to the nearest step. Without it, a quotient such as 49.9999 would be cut
    // to 49 steps instead of 50.
    void simulate(float seconds) { step(static_cast<int>(seconds / world.time().fixedDeltaTime() + 0.5f)); }

    // Matches keep the order in which they arrived, and an empty kind accepts all kinds. The
    // result holds copies, so it does not change when later steps add events.
    std::vector<EventRecord> filter(const std::string& receiver, const std::string& other,
                                    const std::string& kind = "") const {
        std::vector<EventRecord> out;
        for (const auto& e : events)
            if (e.receiver == receiver && e.other == other && (kind.empty() || e.kind == kind))
                out.push_back(e);
        return out;
    }
};

}  // namespace physics_test
