// Frames per second under software GL (Mesa llvmpipe, offscreen): 300 lit boxes
// on a ground plane at 540 x 960 with the shadow map, the same without shadows,
// and an empty frame (clear and read-back only) as the baseline the others are
// compared with. Each frame ends with a one-pixel read-back so the GPU's work is
// inside the timing.
#include "bench/support/MedianRatio.h"
#include "platform/core/World.h"
#include "platform/mesh/MeshBuilder.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace engine;

namespace {

// Mesh and material are shared pointers, so all boxes use one mesh and one of three materials
// instead of copies.
void addBox(World& w, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vector3 at) {
    GameObject* o = w.createObject("Box");
    o->transform().setPosition(at);
    // The yaw comes from the position, so boxes differ in angle yet every run draws the same
    // scene. The first box, at x = -20.9 and z = -11.4, gets -146.3 - 34.2 = -180.5 degrees.
    o->transform().setEulerAngles({0, at.x * 7.0f + at.z * 3.0f, 0});
    o->addComponent<MeshFilter>()->setSharedMesh(std::move(mesh));
    o->addComponent<MeshRenderer>()->setSharedMaterial(std::move(mat));
}

void runFrames(benchmark::State& state, int boxes, bool shadows) {
    World world;
    RenderSystem& rs = world.system<RenderSystem>();
    RenderSettings s;
    s.mode = RenderMode::Offscreen;
    s.width = 540;
    s.height = 960;
    // Without a context the run is marked as failed and returns before the timed loop; the
    // reporter then leaves it out of the fps list.
    if (!rs.init(s)) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    GameObject* cam = world.createObject("Camera");
    cam->transform().setPosition({0, 22, -24});
    // Must follow setPosition, as the direction to the target depends on where the camera stands.
    cam->transform().lookAt({0, 0, 4});
    cam->addComponent<Camera>();
    GameObject* sun = world.createObject("Sun");
    sun->transform().setEulerAngles({50, -30, 0});
    // This flag is the only difference between the two 300-box benchmarks.
    sun->addComponent<Light>()->shadows = shadows;
    // With no boxes the ground is left out too, so the baseline scene holds just a camera and a
    // light.
    if (boxes > 0) {
        GameObject* g = world.createObject("Ground");
        g->addComponent<MeshFilter>()->setSharedMesh(meshes::plane({60, 60}));
        g->addComponent<MeshRenderer>()->setSharedMaterial(
            std::make_shared<Material>(Color{0.35f, 0.6f, 0.3f, 1}));
    }
    // 300 boxes in a 20 x 15 grid, three colours (three materials).
    auto mesh = meshes::box({1, 1, 1});
    std::shared_ptr<Material> mats[3] = {std::make_shared<Material>(Color{0.8f, 0.2f, 0.1f, 1}),
                                         std::make_shared<Material>(Color{0.2f, 0.4f, 0.9f, 1}),
                                         std::make_shared<Material>(Color{0.9f, 0.8f, 0.2f, 1})};
    // Box 45 is column 5, row 2: x = (5 - 9.5) x 2.2 = -9.9, z = (2 - 7) x 2.2 + 4 = -7, first
    // material. The 2.2 spacing exceeds a unit box's diagonal of about 1.41, so turned boxes never
    // intersect.
    for (int i = 0; i < boxes; ++i)
        addBox(world, mesh, mats[i % 3],
               {(static_cast<float>(i % 20) - 9.5f) * 2.2f, 0.5f,
                (static_cast<float>(i / 20) - 7.0f) * 2.2f + 4.0f});
    world.tick(1.0f / 60.0f);  // uploads
    for (auto _ : state) {
        world.tick(1.0f / 60.0f);
        benchmark::DoNotOptimize(rs.pixel(0, 0));
    }
    // kIsRate divides the frame count by the elapsed time, which is wall time because of
    // UseRealTime.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = rs.stats().drawCalls;
    state.counters["triangles"] = rs.stats().triangles;
}

void BM_Frame300LitBoxesShadows540x960(benchmark::State& state) {
    runFrames(state, 300, true);
}
void BM_Frame300LitBoxesNoShadows540x960(benchmark::State& state) {
    runFrames(state, 300, false);
}
// Finalize finds the baseline by the word "Empty" in this name, so a rename must keep it.
void BM_FrameEmpty540x960(benchmark::State& state) {
    runFrames(state, 0, false);
}

// llvmpipe rasterises on worker threads, whose work the main thread's CPU time would miss; hence
// real time.
BENCHMARK(BM_Frame300LitBoxesShadows540x960)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Frame300LitBoxesNoShadows540x960)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FrameEmpty540x960)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

// Prints, after the table, each frame's fps and its cost relative to the empty frame.
int main(int argc, char** argv) {
    std::map<std::string, double> ms;
    if (!bench::runMedians(argc, argv, ms)) return 1;
    const auto empty = ms.find("BM_FrameEmpty540x960");
    for (const auto& [name, t] : ms) {
        std::printf("%-45s %7.1f fps", name.c_str(), 1000.0 / t);
        if (empty != ms.end() && empty->second > 0)
            std::printf("  (%.1f x the empty frame's time)", t / empty->second);
        std::printf("\n");
    }
    return 0;
}
