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
            if (r.stats->currentPoints != paid) {
                paid = r.stats->currentPoints;
                ++g.payments;
                if (g.payments == 1) g.firstPaid = g.ground;
                if (g.payments == 3) g.lastPaid = g.ground;
                if (paidHook) paidHook(g.payments);
            }
        }
        r.body->setVelocity({});
        for (int k = 0; k < 15; ++k) step();
    }
    return g;
}

}  // namespace props_test
