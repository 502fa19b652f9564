// Navigation costs: baking a 100 x 100 m arena with 50 obstacles (goal: at most
// 100 ms), and the crowd's cost per agent per frame with 50 agents walking.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavRegistration.h"
#include "platform/nav/NavSystem.h"
#include "platform/scene/Registry.h"

using namespace engine;

namespace {

// Ground plus 50 boxes of 1-5 m footprint, 1-3 m high, at random spots and yaws (fixed seed).
NavMeshSourceGeometry arena() {
    NavMeshSourceGeometry g;
    g.addGround({0, 0, 0}, 100, 100);
    uint32_t s = 12345;
    auto rnd = [&s](float lo, float hi) {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 50; ++i) {
        Vector3 size(rnd(1, 5), rnd(1, 3), rnd(1, 5));
        Vector3 at(rnd(-45, 45), size.y * 0.5f, rnd(-45, 45));
        g.addBox(Matrix4x4::trs(at, Quaternion::euler(0, rnd(0, 180), 0), Vector3::one()), size);
    }
    return g;
}

void BM_BakeArena100m50Obstacles(benchmark::State& state) {
    const NavMeshSourceGeometry g = arena();
    NavMeshBuildSettings settings;
    int polygons = 0;
    for (auto _ : state) {
        auto mesh = NavMesh::build(g, settings);
        if (!mesh) {
            state.SkipWithError("bake failed");
            return;
        }
        polygons = mesh->polygonCount();
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polygons;
    state.counters["goal_ms"] = 100;
}
BENCHMARK(BM_BakeArena100m50Obstacles)->Unit(benchmark::kMillisecond);

void BM_Crowd50AgentsPerAgentFrame(benchmark::State& state) {
    registerNavComponents(ComponentRegistry::instance());
    World world;
    GameObject* so = world.createObject("Arena");
    auto* surface = so->addComponent<NavMeshSurface>();
    surface->extraGeometry() = arena();
    world.flushStarts();
    world.notifySceneLoaded();
    NavSystem& nav = world.system<NavSystem>();

    constexpr int kAgents = 50;
    Random& random = world.random();
    auto randomPoint = [&] {
        NavMeshHit hit;
        for (;;) {
            Vector3 p(random.range(-48.0f, 48.0f), 0, random.range(-48.0f, 48.0f));
            if (nav.samplePosition(p, 2.0f, hit)) return hit.position;
        }
    };
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        GameObject* o = world.createObject("Agent" + std::to_string(i));
        o->transform().setPosition(randomPoint());
        auto* a = o->addComponent<NavMeshAgent>();
        a->setDestination(randomPoint());
        agents.push_back(a);
    }
    constexpr float kDt = 1.0f / 60.0f;
    // Walk for a second first so that paths are found and agents are moving.
    for (int i = 0; i < 60; ++i) world.tick(kDt);

    double stepSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // Agents that arrived patrol on to a new point (outside the timing).
        state.PauseTiming();
        for (NavMeshAgent* a : agents)
            if (!a->hasPath()) a->setDestination(randomPoint());
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        world.tick(kDt);
        stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
    }
    state.counters["agents"] = kAgents;
    state.counters["placed"] = nav.placedAgentCount();
    state.counters["us_per_agent_frame"] = frames ? stepSeconds * 1e6 / static_cast<double>(frames * kAgents) : 0;
}
BENCHMARK(BM_Crowd50AgentsPerAgentFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
