// Navigation costs: baking a 100 x 100 m arena with 50 obstacles (goal: at most
// 100 ms), and the crowd's cost per agent per frame with 50 agents walking.
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavRegistration.h"
#include "platform/nav/NavSystem.h"
#include "platform/scene/Registry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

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
    setenv("SCRAPDASH_CACHE_DIR", "", 1);  // the bake itself, not a read of the bake cache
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

// The same arena read back from the bake cache, as a later run of an unchanged scene loads it.
void BM_BakeArenaFromCache(benchmark::State& state) {
    const NavMeshSourceGeometry g = arena();
    const std::string dir = (std::filesystem::temp_directory_path() / "scrapdash_bench_navcache").string();
    setenv("SCRAPDASH_CACHE_DIR", dir.c_str(), 1);
    NavMesh::build(g, {});  // fills the cache
    for (auto _ : state) {
        NavMeshBuildStats stats;
        auto mesh = NavMesh::build(g, {}, nullptr, &stats);
        if (!mesh || !stats.cached) {
            state.SkipWithError("not read from the cache");
            return;
        }
        benchmark::DoNotOptimize(mesh);
    }
    std::filesystem::remove_all(dir);
    setenv("SCRAPDASH_CACHE_DIR", "", 1);
}
BENCHMARK(BM_BakeArenaFromCache)->Unit(benchmark::kMillisecond);

// 50 agents in the arena. Patrol: each walks to a random point and picks a new one
// on arrival, setting its unchanged destination again every frame (as the enemies
// do). Chase: every agent follows one target that moves 3 m/s round a 30 m circle,
// so every destination changes every frame.
void crowdBench(benchmark::State& state, bool chase) {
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
    std::vector<Vector3> goals;
    for (int i = 0; i < kAgents; ++i) {
        GameObject* o = world.createObject("Agent" + std::to_string(i));
        o->transform().setPosition(randomPoint());
        auto* a = o->addComponent<NavMeshAgent>();
        agents.push_back(a);
        goals.push_back(randomPoint());
    }
    constexpr float kDt = 1.0f / 60.0f;
    float angle = 0;
    auto steer = [&] {
        angle += 3.0f / 30.0f * kDt;
        const Vector3 target(30.0f * std::sin(angle), 0, 30.0f * std::cos(angle));
        for (int i = 0; i < kAgents; ++i) {
            NavMeshAgent* a = agents[static_cast<size_t>(i)];
            if (chase) {
                a->setDestination(target);
                continue;
            }
            if (!a->hasPath() && a->velocity().sqrMagnitude() < 0.01f)
                goals[static_cast<size_t>(i)] = randomPoint();
            a->setDestination(goals[static_cast<size_t>(i)]);
        }
    };
    // A second of walking first so that paths are found and agents are moving.
    for (int i = 0; i < 60; ++i) {
        steer();
        world.tick(kDt);
    }

    double seconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        steer();
        world.tick(kDt);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
    }
    state.counters["agents"] = kAgents;
    state.counters["placed"] = nav.placedAgentCount();
    state.counters["us_per_agent_frame"] = frames ? seconds * 1e6 / static_cast<double>(frames * kAgents) : 0;
}

void BM_Crowd50AgentsPatrol(benchmark::State& state) {
    crowdBench(state, false);
}
void BM_Crowd50AgentsChase(benchmark::State& state) {
    crowdBench(state, true);
}
BENCHMARK(BM_Crowd50AgentsPatrol)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Crowd50AgentsChase)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
