// Prop denting costs, each judged by a ratio measured in one run:
// - the vertex adjacency of a car body and of one with four times the triangles
//   (goal: at most 4.5x the time, i.e. linear in the triangles);
// - one Deform on a car body of about 20k vertices against the floor, a bare pass
//   computing the squared distances to the dent centre over the same vertex array
//   (goal: Deform at least half as fast as the bare pass).
#include "game/world/Crumpler.h"
#include "game/world/MeshCache.h"
#include "game/world/VertexVerticesIndex.h"
#include "platform/core/World.h"
#include "platform/mesh/MeshBuilder.h"
#include "platform/mesh/MeshFilter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

std::shared_ptr<engine::Mesh> car(int subdivisions) {
    engine::CarBodyShape shape;
    shape.subdivisions = subdivisions;
    return engine::meshes::carBody(shape);
}

// The dent alone: the stage logic run first in every Deform belongs to the props code
// (a prop without its reward settings would only report that fault here).
class BareCrumpler : public game::Crumpler {
  public:
    void GivePlayerMoney() override {}
};

// A prop on a ~20k-vertex car body, dented near the front bumper.
struct DentFixture {
    engine::World world;
    game::Crumpler* crumpler = nullptr;
    engine::Vector3 point{0.0f, 0.45f, 2.0f};
    engine::Vector3 force{0.0f, -0.1f, -0.3f};
    float r2 = 0.0f;
    int flip = 0;
    DentFixture() {
        auto* obj = world.createObject("Prop");
        obj->addComponent<engine::MeshFilter>()->setSharedMesh(car(20));
        crumpler = obj->addComponent<BareCrumpler>();
        crumpler->MaxVertexMov = 0.3f;
        r2 = force.sqrMagnitude();
    }
    // Pushes in and out in turn so the shape stays put over millions of calls.
    void deform() { crumpler->Deform(point, (flip ^= 1) ? force : force * -1.0f); }
    int bare() const {
        const auto& v = crumpler->DeformedVertices();
        int inside = 0;
        for (const auto& p : v) {
            const float dx = p.x - point.x, dy = p.y - point.y, dz = p.z - point.z;
            if (dx * dx + dy * dy + dz * dz <= r2) ++inside;
        }
        return inside;
    }
};

void BM_AdjacencyBuild(benchmark::State& state) {
    auto mesh = car(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        game::VertexVerticesIndex index;
        index.Build(mesh->triangles(), mesh->vertexCount());
        benchmark::DoNotOptimize(index.Vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(mesh->triangles().size() / 3);
}
BENCHMARK(BM_AdjacencyBuild)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_Deform20k(benchmark::State& state) {
    DentFixture f;
    for (auto _ : state) f.deform();
    state.counters["vertices"] = static_cast<double>(f.crumpler->DeformedVertices().size());
}
BENCHMARK(BM_Deform20k)->Unit(benchmark::kMicrosecond);

void BM_BareDistancePass20k(benchmark::State& state) {
    DentFixture f;
    for (auto _ : state) benchmark::DoNotOptimize(f.bare());
}
BENCHMARK(BM_BareDistancePass20k)->Unit(benchmark::kMicrosecond);

// A frame with one dent: Deform plus the end-of-frame update (upload, normal refresh).
void BM_FrameWithDent20k(benchmark::State& state) {
    DentFixture f;
    f.world.time().setFixedDeltaTime(1.0f);  // no physics steps in the measured frames
    for (auto _ : state) {
        f.deform();
        f.world.tick(0.0f);
    }
}
BENCHMARK(BM_FrameWithDent20k)->Unit(benchmark::kMicrosecond);

double secondsPer(auto&& fn, int reps) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i) fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
}

// Interleaved rounds, median ratio: both sides see the same machine load.
std::array<double, 3> medianRatio(auto&& a, auto&& b, int reps) {
    for (int i = 0; i < reps / 10 + 1; ++i) {
        a();
        b();
    }
    std::vector<std::array<double, 3>> rounds;
    for (int round = 0; round < 7; ++round) {
        const double ta = secondsPer(a, reps), tb = secondsPer(b, reps);
        rounds.push_back({ta / tb, ta, tb});
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[3];
}

// The best time of each side over many rounds (the machine's load only ever adds time).
// Each side runs its rounds in one block, so both are timed with the allocator warmed up
// for their own size; alternating them would charge the larger side the heap's growth.
std::array<double, 3> bestRatio(auto&& a, auto&& b, int reps) {
    auto best = [reps](auto&& fn) {
        fn();
        double t = 1e30;
        for (int round = 0; round < 15; ++round) t = std::min(t, secondsPer(fn, reps));
        return t;
    };
    const double ta = best(a), tb = best(b);
    return {ta / tb, ta, tb};
}

void printRatios() {
    auto build = [](const std::shared_ptr<engine::Mesh>& m) {
        game::VertexVerticesIndex index;
        index.Build(m->triangles(), m->vertexCount());
        benchmark::DoNotOptimize(index.Vertices.data());
    };
    // A prop-sized body (subdivisions 8 to 16), and a pair well past the prop sizes whose
    // working set outgrows the caches (16 to 32).
    for (auto [s, l] : {std::pair{8, 16}, std::pair{16, 32}}) {
        auto small = car(s), large = car(l);
        auto a = bestRatio([&] { build(large); }, [&] { build(small); }, 5);
        std::printf(
            "adjacency: %zu triangles %.2f ms, %zu triangles %.2f ms; ratio %.2fx for %.1fx the triangles "
            "(goal <= 4.5x)\n",
            small->triangles().size() / 3, a[2] * 1e3, large->triangles().size() / 3, a[1] * 1e3, a[0],
            static_cast<double>(large->triangles().size()) / static_cast<double>(small->triangles().size()));
    }

    DentFixture f;
    int sink = 0;
    auto d = medianRatio([&] { sink += f.bare(); }, [&] { f.deform(); }, 2000);
    benchmark::DoNotOptimize(sink);
    std::printf(
        "deform: %zu vertices, %zu moved per dent; Deform %.1f us, bare distance pass %.1f us; "
        "speed ratio %.2f (goal >= 0.5)\n",
        f.crumpler->DeformedVertices().size(), f.crumpler->DeformedVerticesIndex().size(), d[2] * 1e6,
        d[1] * 1e6, d[0]);
}

}  // namespace

int main(int argc, char** argv) {
    // Keep freed memory in the process: otherwise every build of the larger meshes pays for
    // the allocator handing its arrays back to the system and faulting them in again.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printRatios();
    return 0;
}
