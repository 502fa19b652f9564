// Every scene of the build list, from the start of its load to the end of its first
// frame (the navigation bake included), as the game starts it: the median of several
// loads, each in a fresh world. "cold" bakes the navigation mesh (an empty bake cache),
// "warm" reads the bake of an earlier run. Goal: at most 50 ms per scene, warm.
#include "game/registry/AllComponents.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 7;
constexpr double kGoalMs = 50.0;

// Milliseconds from the load call to the end of the first frame; negative on a load error.
double loadToFirstFrame(int index) {
    engine::World world;
    auto& scenes = world.system<engine::SceneManager>();
    std::string error;
    if (!scenes.loadBuildList(error)) return -1.0;
    const auto t0 = std::chrono::steady_clock::now();
    if (!scenes.loadNow(index, error)) {
        std::fprintf(stderr, "load failed: %s\n", error.c_str());
        return -1.0;
    }
    world.tick(1.0f / 60.0f);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1.0 : v[v.size() / 2];
}

}  // namespace

int main() {
    engine::log::setConsoleLevel(engine::LogLevel::Error);
    game::registerAllComponents();
    const std::string cache =
        (std::filesystem::temp_directory_path() / "scrapdash_bench_scene_cache").string();
    setenv("SCRAPDASH_CACHE_DIR", cache.c_str(), 1);

    engine::World probe;
    std::string error;
    if (!probe.system<engine::SceneManager>().loadBuildList(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const auto scenes = probe.system<engine::SceneManager>().scenes();
    bool allMet = true;
    std::printf("scene load to first frame, median of %d (goal: warm <= %.0f ms)\n", kRuns, kGoalMs);
    for (int i = 0; i < static_cast<int>(scenes.size()); ++i) {
        std::vector<double> cold, warm;
        for (int r = 0; r < kRuns; ++r) {
            std::filesystem::remove_all(cache);
            cold.push_back(loadToFirstFrame(i));
            warm.push_back(loadToFirstFrame(i));
        }
        const double c = median(cold), w = median(warm);
        const bool met = w >= 0.0 && w <= kGoalMs;
        allMet = allMet && met;
        std::printf("  %-10s warm %7.1f ms   cold %7.1f ms   %s\n",
                    scenes[static_cast<size_t>(i)].name.c_str(), w, c, met ? "ok" : "OVER");
    }
    std::filesystem::remove_all(cache);
    std::printf("every scene within %.0f ms (warm): %s\n", kGoalMs, allMet ? "yes" : "no");
    return 0;
}
