// Fuzz target: a template file under content/, instantiated at run time into an
// empty scene (with overrides and nested templates resolved as in a scene).
#include "platform/core/World.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUpOnce();
    fuzzing::writeInput("templates/fuzz_template.json", data, size);
    engine::World world;
    std::string error;
    if (!world.system<engine::SceneManager>().loadBuildList(error)) return 0;
    engine::SceneLoader::clearTemplateCache();
    if (engine::SceneLoader::instantiate(world, engine::TemplateRef{"templates/fuzz_template.json"}))
        world.tick(1.0f / 60);
    return 0;
}
