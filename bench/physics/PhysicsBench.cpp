// Our physics step against raw Bullet stepping the same world: 200 dynamic bodies
// (boxes and balls thrown onto a ground box), 50 trigger zones, 20 ray casts per
// step. Each measured unit is 100 fixed steps of 0.02 s from a fresh world. Ours
// includes pose sync, trigger overlaps, contact gathering and event delivery to a
// counting component on every trigger.
//
// The two run in turn, in rounds (one warm-up round first, then the order swapped every
// round), so a machine whose speed drifts slows both alike; the figure is the median of
// the rounds' ratios. A --benchmark_filter runs the named benchmarks once, as usual.
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

// The three counts match the grids below: 200 bodies fill 10 x 20 cells, 50 zones 5 x 10 and 20
// rays 5 x 4. Above 200 bodies the cells start to repeat, because gz wraps at 20.
constexpr int kBodies = 200;
constexpr int kTriggers = 50;
constexpr int kRays = 20;
constexpr int kSteps = 100;
// 100 steps of 0.02 s make 2 simulated seconds per measured unit.
constexpr float kDt = 0.02f;

struct BodySetup {
    Vector3 pos;
    Vector3 vel;
    bool ball;
};

std::vector<BodySetup> bodySetups() {
    std::vector<BodySetup> out;
    for (int i = 0; i < kBodies; ++i) {
        const int gx = i % 10, gz = (i / 10) % 20;
        BodySetup s;
        s.pos = {-9.0f + 2.0f * static_cast<float>(gx), 1.0f + 1.5f * static_cast<float>(i % 3),
                 -19.0f + 2.0f * static_cast<float>(gz)};
        s.vel = {static_cast<float>((i * 7) % 5) - 2.0f, 0.0f, static_cast<float>((i * 3) % 5) - 2.0f};
        s.ball = (i % 2) == 1;
        out.push_back(s);
    }
    return out;
}

// Zones are 2 wide and 4 apart, so they never touch each other. Centred at y = 1 they span y = 0
// to 2, right on the ground, where the bodies land. Zone 7 sits at (0, 1, -14).
Vector3 triggerPos(int i) {
    return {-8.0f + 4.0f * static_cast<float>(i % 5), 1.0f, -18.0f + 4.0f * static_cast<float>(i / 5)};
}
// Rays start at y = 10 and run 20 down to y = -10, so each one crosses the ground box even when no
// body lies beneath it.
Vector3 rayOrigin(int i) {
    return {-9.0f + 4.5f * static_cast<float>(i % 5), 10.0f, -15.0f + 10.0f * static_cast<float>(i / 5)};
}

// Counts the zone events its object receives.
class ZoneCounter : public Component {
  public:
    // Enter, stay and exit share one total, so a body resting in a zone can add to it again and
    // again.
    long long n = 0;
    void onZoneEnter(Collider&) override { ++n; }
    void onZoneStay(Collider&) override { ++n; }
    void onZoneExit(Collider&) override { ++n; }
};

void engineStep(benchmark::State& state) {
    long long hits = 0, zoneEvents = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        GameObject* g = world->createObject("Ground");
        g->transform().setPosition({0, -0.5f, 0});
        g->addComponent<BoxCollider>()->setSize({60, 1, 60});
        std::vector<ZoneCounter*> counters;
        for (int i = 0; i < kTriggers; ++i) {
            GameObject* t = world->createObject("Zone" + std::to_string(i));
            t->transform().setPosition(triggerPos(i));
            auto* c = t->addComponent<BoxCollider>();
            c->setSize({2, 2, 2});
            c->setIsTrigger(true);
            counters.push_back(t->addComponent<ZoneCounter>());
        }
        for (const auto& s : bodySetups()) {
            GameObject* o = world->createObject("Body");
            o->transform().setPosition(s.pos);
            if (s.ball)
                o->addComponent<SphereCollider>()->setRadius(0.4f);
            else
                o->addComponent<BoxCollider>()->setSize({0.8f, 0.8f, 0.8f});
            auto* rb = o->addComponent<Rigidbody>();
            rb->setVelocity(s.vel);
        }
        PhysicsWorld& physics = world->system<PhysicsWorld>();
        world->tick(0.0f);
        physics.syncScene();
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step) {
            world->tick(kDt);
            for (int r = 0; r < kRays; ++r)
                if (physics.raycast(rayOrigin(r), {0, -1, 0}, 20.0f)) ++hits;
        }
        state.PauseTiming();
        for (auto* c : counters) zoneEvents += c->n;
        world.reset();
        state.ResumeTiming();
    }
    state.counters["rayHits/unit"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
    state.counters["zoneEvents/unit"] =
        benchmark::Counter(static_cast<double>(zoneEvents), benchmark::Counter::kAvgIterations);
}

// The same world in Bullet alone: same shapes, masses, sleeping thresholds and filters.
void rawBullet(benchmark::State& state) {
    long long hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto config = std::make_unique<btDefaultCollisionConfiguration>();
        auto dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        auto broadphase = std::make_unique<btDbvtBroadphase>();
        auto solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        auto dyn = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                             config.get());
        dyn->setGravity(btVector3(0, -9.81f, 0));
        dyn->setForceUpdateAllAabbs(false);
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        std::vector<std::unique_ptr<btCollisionObject>> objects;
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(30, 0.5f, 30)));
        {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
            o->setFriction(0.6f);
            dyn->addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
            objects.push_back(std::move(o));
        }
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(1, 1, 1)));
        btCollisionShape* zoneShape = shapes.back().get();
        for (int i = 0; i < kTriggers; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(zoneShape);
            Vector3 p = triggerPos(i);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
            dyn->addCollisionObject(o.get(), btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
            objects.push_back(std::move(o));
        }
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.4f, 0.4f, 0.4f)));
        btCollisionShape* boxShape = shapes.back().get();
        shapes.push_back(std::make_unique<btSphereShape>(0.4f));
        btCollisionShape* ballShape = shapes.back().get();
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        for (const auto& s : bodySetups()) {
            btCollisionShape* shape = s.ball ? ballShape : boxShape;
            btVector3 inertia;
            shape->calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, inertia);
            auto b = std::make_unique<btRigidBody>(info);
            b->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(s.pos.x, s.pos.y, s.pos.z)));
            b->setSleepingThresholds(0.1f, 0.1f);
            b->setFriction(0.6f);
            dyn->addRigidBody(b.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            b->setLinearVelocity(btVector3(s.vel.x, s.vel.y, s.vel.z));
            b->setDamping(0.0f, 0.0f);
            bodies.push_back(std::move(b));
        }
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step) {
            dyn->stepSimulation(kDt, 0, kDt);
            for (int r = 0; r < kRays; ++r) {
                Vector3 o = rayOrigin(r);
                btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 20.0f, o.z);
                btCollisionWorld::ClosestRayResultCallback cb(from, to);
                cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::SensorTrigger;
                cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
                dyn->rayTest(from, to, cb);
                if (cb.hasHit()) ++hits;
            }
        }
        state.PauseTiming();
        for (auto& b : bodies) dyn->removeRigidBody(b.get());
        for (auto& o : objects) dyn->removeCollisionObject(o.get());
        bodies.clear();
        objects.clear();
        dyn.reset();
        state.ResumeTiming();
    }
    state.counters["rayHits/unit"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}

BENCHMARK(engineStep)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(rawBullet)->Unit(benchmark::kMillisecond)->MinTime(0.3);

constexpr int kRounds = 7;

// Keeps the real time per unit of the last run, quietly.
class LastTime : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.iterations > 0) seconds = r.GetAdjustedRealTime();
    }
    double seconds = 0.0;
};

double runOne(const char* name) {
    LastTime t;
    t.seconds = 0.0;
    benchmark::RunSpecifiedBenchmarks(&t, std::string("^") + name + "(/|$)");
    return t.seconds;
}

}  // namespace

int main(int argc, char** argv) {
    bool filtered = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_filter", 18) == 0) filtered = true;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (filtered) {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    std::vector<double> ratios, ours, raw;
    for (int round = 0; round <= kRounds; ++round) {
        double a = 0.0, b = 0.0;
        if (round % 2 == 0) {
            a = runOne("engineStep");
            b = runOne("rawBullet");
        } else {
            b = runOne("rawBullet");
            a = runOne("engineStep");
        }
        if (round == 0 || a <= 0.0 || b <= 0.0) continue;  // the warm-up round
        ours.push_back(a);
        raw.push_back(b);
        ratios.push_back(a / b);
        std::printf("round %d: engineStep %.2f ms, rawBullet %.2f ms, ratio %.3f\n", round, a, b, a / b);
    }
    benchmark::Shutdown();
    if (ratios.empty()) {
        std::printf("ratio: not measured\n");
        return 0;
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    };
    std::printf("medians of %zu rounds: engineStep %.2f ms, rawBullet %.2f ms\n", ratios.size(), median(ours),
                median(raw));
    std::printf(
        "physics step / raw Bullet step (median of %zu paired rounds, %d bodies, %d triggers, %d rays per "
        "step): "
        "%.2fx (goal <= 1.3x)\n",
        ratios.size(), kBodies, kTriggers, kRays, median(ratios));
    return 0;
}
