// Grinds a prop with one wheel the way a car does at base speed: passes around the prop
// (standing upright, turned about y only), each driving into one spot of its sides or ends
// at 30 degrees off square and pressing against it for 0.6 s, then backing off for 0.3 s.
// As measured with the autoplay driver in the main level, most grinding steps see the car
// held still by the prop and only the approach brings real force; the passes do the same.
// The wheel's own trigger is off; its zone event is delivered once per physics step while
// its sphere reaches the prop's collider, and that step counts as grinding time.
#pragma once

#include "game/player/Status_Player.h"
#include "game/world/Crumpler.h"
#include "game/world/WheelDestroy.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <functional>

namespace props_test {

struct GrindRig {
    engine::World* world = nullptr;
    game::Status_Player* stats = nullptr;
    engine::Rigidbody* body = nullptr;
    game::WheelDestroy* wheel = nullptr;
    engine::SphereCollider* wheelZone = nullptr;
    engine::GameObject* prop = nullptr;
    game::Crumpler* crumpler = nullptr;
    engine::BoxCollider* box = nullptr;
};

struct Grinding {
    int payments = 0;
    float firstPaid = -1, lastPaid = -1;  // grinding seconds at the first and at the third payment
    float ground = 0;                     // grinding seconds in all

    // Counts a payment when the money moved since 'paid' (and takes the new sum).
    void notePayment(float money, float& paid, const std::function<void(int)>& paidHook) {
        if (money == paid) return;
        paid = money;
        ++payments;
        if (payments == 1) firstPaid = ground;
        if (payments == 3) lastPaid = ground;
        if (paidHook) paidHook(payments);
    }
};

// Grinds until the prop is fully destroyed or 'limit' seconds of grinding have passed.
// 'paidHook' runs after each payment with the payment's number (1..3).
inline Grinding grindInPasses(const GrindRig& r, float limit, const std::function<void(int)>& paidHook = {}) {
    using engine::Vector3;
    Grinding g;
    const float dt = r.world->time().fixedDeltaTime();
    const float speed = r.stats->speed;
    const Vector3 half = r.box->size() * 0.5f;
    const Vector3 centre = r.prop->transform().transformPoint(r.box->center());
    const float radius = r.wheelZone->radius();
    // Spots: the face's outward normal (x or z) and the place along the face as a share of its half length.
    struct Spot {
        float nx, nz, along;
    };
    const Spot spots[] = {{1, 0, 0.5f},  {-1, 0, -0.5f}, {0, 1, 0.3f},    {-1, 0, 0.5f},
                          {1, 0, -0.5f}, {0, -1, -0.3f}, {1, 0, 0.0f},    {-1, 0, 0.0f},
                          {0, 1, -0.3f}, {1, 0, 0.85f},  {-1, 0, -0.85f}, {0, -1, 0.3f}};
    float paid = r.stats->currentPoints;
    auto step = [&] { r.world->tick(dt); };
    for (int pass = 0; g.ground < limit && r.crumpler->Index() < 3; ++pass) {
        const Spot& s = spots[pass % 12];
        const bool side = s.nx != 0;
        // In the prop's own axes, so a turned prop is ground on its own faces.
        const Vector3 n = r.prop->transform().transformDirection({s.nx, 0, s.nz});
        const Vector3 t = r.prop->transform().transformDirection({s.nz, 0, -s.nx});
        Vector3 at = centre + n * (side ? half.x : half.z) + t * (s.along * (side ? half.z : half.x));
        at.y = 0.4f;  // wheel height
        const Vector3 approach = (-n * std::cos(0.5236f) + t * std::sin(0.5236f)) * speed;
        for (int k = 0; k < 30 && r.crumpler->Index() < 3; ++k) {
            // Three steps of the approach at full speed, the wheel coming in from the edge of
            // its reach; then the car is held by the prop: it only creeps along the face and
            // bobs against it, as the body's contact takes its speed.
            Vector3 w, v;
            if (k < 3) {
                w = at + n * (radius - 0.1f - 0.12f * static_cast<float>(k)) +
                    t * (0.2f * static_cast<float>(k));
                v = approach;
            } else {
                const float bob = std::sin(static_cast<float>(k) * 0.9f);
                w = at + n * (0.12f + 0.03f * bob) + t * (0.4f + 0.02f * static_cast<float>(k));
                v = -n * (0.4f * (1.0f + bob)) + t * 1.0f;
            }
            r.wheel->gameObject()->transform().setPosition(w);
            r.body->setVelocity(v);
            if ((r.box->closestPoint(w) - w).magnitude() < radius) {
                r.wheel->onZoneStay(*r.box);
                g.ground += dt;
            }
            step();
            g.notePayment(r.stats->currentPoints, paid, paidHook);
        }
        r.body->setVelocity({});
        for (int k = 0; k < 15; ++k) step();
    }
    return g;
}

}  // namespace props_test

namespace props_test {

// How the car grinds a prop, at the car's full speed: head-on rams into a round of places
// on every face, each followed by backing off; sweeps back and forth along each face in
// turn, steering into it; circling the prop, hugging it.
enum class Pattern { Ram, Sweep, Circle };

inline const char* patternName(Pattern p) {
    return p == Pattern::Ram ? "ram" : p == Pattern::Sweep ? "sweep" : "circle";
}

// Grinds with 'pattern' until the prop is fully destroyed or 'limit' seconds of grinding
// have passed. The car's body cannot enter the prop's collider as it stands (it follows the
// crush): the wheel is held off its surface and keeps the share 'kept' of its speed into it,
// the car pressing against the prop. Grinding time counts the steps the wheel's sphere reaches
// the collider; its zone event is delivered in each of them.
inline Grinding grindPattern(const GrindRig& r, Pattern pattern, float limit, float kept = 0.2f,
                             const std::function<void(int)>& paidHook = {}) {
    using engine::Vector3;
    Grinding g;
    const float dt = r.world->time().fixedDeltaTime();
    const float speed = r.stats->speed;
    const float radius = r.wheelZone->radius();
    const float hold = 0.15f;  // the wheel's centre off the prop's surface when the body touches it
    const float wheelY = 0.4f;
    engine::Transform& prop = r.prop->transform();
    float paid = r.stats->currentPoints;
    // Prop-local position and velocity of the wheel for this step, before the hold.
    Vector3 pos, vel;
    float t = 0;  // seconds into the pattern
    auto halfNow = [&] { return r.box->size() * 0.5f; };
    auto centreNow = [&] { return r.box->center(); };
    auto stepOnce = [&] {
        // The hold: outside the box by at least 'hold' in the prop's plane.
        const Vector3 c = centreNow(), h = halfNow();
        Vector3 rel = pos - c;
        const float ox = std::fabs(rel.x) - h.x, oz = std::fabs(rel.z) - h.z;
        if (ox < hold && oz < hold) {
            // Pushed out through the nearer face; speed into it mostly taken by the contact.
            if (ox > oz) {
                const float s = rel.x < 0 ? -1.0f : 1.0f;
                rel.x = s * (h.x + hold);
                if (vel.x * s < 0) vel.x *= kept;
            } else {
                const float s = rel.z < 0 ? -1.0f : 1.0f;
                rel.z = s * (h.z + hold);
                if (vel.z * s < 0) vel.z *= kept;
            }
            pos = c + rel;
        }
        pos.y = wheelY;
        const Vector3 w = prop.transformPoint(pos);
        r.wheel->gameObject()->transform().setPosition(w);
        r.body->setVelocity(prop.transformDirection(vel));
        if ((r.box->closestPoint(w) - w).magnitude() < radius) {
            r.wheel->onZoneStay(*r.box);
            g.ground += dt;
        }
        r.world->tick(dt);
        t += dt;
        g.notePayment(r.stats->currentPoints, paid, paidHook);
    };
    auto done = [&] { return g.ground >= limit || r.crumpler->Index() >= 3 || t > limit * 20; };
    const float into = 0.34f;  // sine of the angle a sweeping or circling car steers into the prop
    if (pattern == Pattern::Ram) {
        // Faces (outward normal in x or z) and places along them, as shares of the half length.
        struct Spot {
            float nx, nz, along;
        };
        const Spot spots[] = {{1, 0, 0.5f},   {-1, 0, -0.5f}, {0, 1, 0.3f},  {-1, 0, 0.5f}, {1, 0, -0.5f},
                              {0, -1, -0.3f}, {1, 0, 0.0f},   {-1, 0, 0.0f}, {0, 1, -0.3f}, {0, -1, 0.3f}};
        for (int pass = 0; !done(); ++pass) {
            const Spot& s = spots[pass % 10];
            const Vector3 n{s.nx, 0, s.nz}, tang{s.nz, 0, -s.nx};
            auto place = [&](float off) {
                const Vector3 h = halfNow();
                return centreNow() + n * ((s.nx != 0 ? h.x : h.z) + off) +
                       tang * (s.along * (s.nx != 0 ? h.z : h.x));
            };
            pos = place(2.5f);
            // Drive in at full speed, press for half a second, back off.
            for (float k = 0; k < 0.9f && !done(); k += dt) {
                vel = -n * speed;
                pos = pos + vel * dt;
                stepOnce();
            }
            for (float k = 0; k < 0.6f && !done(); k += dt) {
                vel = n * (speed * 0.4f);
                pos = pos + vel * dt;
                stepOnce();
            }
        }
    } else if (pattern == Pattern::Sweep) {
        // Four runs along each face in turn: both sides, then both ends.
        const float faces[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (int run = 0; !done(); ++run) {
            const float* f = faces[(run / 4) % 4];
            const Vector3 n{f[0], 0, f[1]}, tang{f[1], 0, -f[0]};
            const float dir = run % 2 ? -1.0f : 1.0f;
            auto along = [&] { return (f[0] != 0 ? halfNow().z : halfNow().x) + 0.6f; };
            const Vector3 h = halfNow();
            pos = centreNow() + n * ((f[0] != 0 ? h.x : h.z) + hold) - tang * (dir * along());
            for (float k = 0; !done(); k += dt) {
                vel = tang * (dir * speed * 0.94f) - n * (speed * into);
                pos = pos + vel * dt;
                stepOnce();
                const Vector3 rel = pos - centreNow();
                if (Vector3::dot(rel, tang) * dir > along()) break;
            }
        }
    } else {
        // Round the prop anticlockwise seen from above, steering into it all the way, as fast
        // as a car holds that tight a circle (lateral grip about 0.8 g).
        float angle = 0;
        const Vector3 h0 = halfNow();
        const float turn = std::sqrt(h0.x * h0.x + h0.z * h0.z) + hold;
        const float circling = std::min(speed, std::sqrt(7.8f * turn));
        while (!done()) {
            const Vector3 h = halfNow();
            const Vector3 out{std::cos(angle), 0, std::sin(angle)};
            const Vector3 tang{-std::sin(angle), 0, std::cos(angle)};
            // Close round the box: the hold pushes the wheel out onto its faces.
            pos = centreNow() + Vector3{out.x * (h.x + hold), 0, out.z * (h.z + hold)};
            vel = tang * (circling * 0.94f) - out * (circling * into);
            stepOnce();
            const float perimeter = 4.0f * (h.x + h.z) + 8.0f * hold;
            angle += circling * dt / perimeter * 6.2832f;
        }
    }
    return g;
}

}  // namespace props_test
