// What one engine frame call costs per component, against the floor: a bare loop
// of virtual calls over the same component objects. Prints the ratio (goal: at most 2x).
#include "platform/core/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kObjects = 2000;

struct Work : engine::Component {
    float acc = 0.0f;
    void onFrame() override { acc += 1.0f; }
};

struct Fixture {
    engine::World world;
    // The floor calls the very same components through their base class.
    std::vector<engine::Component*> bare;
    Fixture() {
        for (int i = 0; i < kObjects; ++i) bare.push_back(world.createObject("O")->addComponent<Work>());
        world.time().setFixedDeltaTime(1.0f);  // no physics steps in the measured frames
        world.tick(0.0f);
    }
};

void BM_EngineFrame(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) f.world.tick(0.0f);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_EngineFrame);

void BM_BareVirtualLoop(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        for (auto& b : f.bare) b->onFrame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_BareVirtualLoop);

// One run measuring both, so the ratio compares like with like on this machine.
double secondsPer(auto&& fn, int reps) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i) fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
}

void printRatio() {
    Fixture f;
    // The engine frame dispatches two calls per component (on frame and on late frame);
    // the floor makes the same two calls.
    auto engine = [&] { f.world.tick(0.0f); };
    auto bare = [&] {
        for (auto& b : f.bare) b->onFrame();
        for (auto& b : f.bare) b->onFrame();
        benchmark::ClobberMemory();
    };
    for (int i = 0; i < 200; ++i) {
        engine();
        bare();
    }
    // Interleaved rounds, median ratio: both sides see the same machine load.
    std::vector<std::array<double, 3>> rounds;
    for (int round = 0; round < 7; ++round) {
        double ee = secondsPer(engine, 2000), bb = secondsPer(bare, 2000);
        rounds.push_back({ee / bb, ee, bb});
    }
    std::sort(rounds.begin(), rounds.end());
    double best = rounds[3][0], e = rounds[3][1], b = rounds[3][2];
    std::printf(
        "dispatch: engine frame %.1f ns per component, bare virtual calls %.1f ns; ratio %.2fx (goal <= "
        "2x)\n",
        e / kObjects * 1e9, b / kObjects * 1e9, best);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printRatio();
    return 0;
}
