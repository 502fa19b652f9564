// Fuzz target: a scene file read from disk, loaded with every game component
// registered, and played for a few frames when it loads.
#include "platform/core/World.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUpOnce();
    const std::string file = fuzzing::writeInput("fuzz_scene.json", data, size);
    engine::World world;
    std::string error;
    if (!world.system<engine::SceneManager>().loadBuildList(error)) return 0;
    engine::SceneLoader::clearTemplateCache();
    if (engine::SceneLoader::loadScene(world, file, error))
        for (int i = 0; i < 3; ++i) world.tick(1.0f / 60);
    return 0;
}
