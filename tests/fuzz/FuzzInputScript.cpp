// Fuzz target: an input script, loaded and played for a second of frames into a
// world with a small scene (a canvas with a button, so clicks and calls find targets).
#include "app/InputScript.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLoader.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUpOnce();
    const std::string file = fuzzing::writeInput("fuzz_input.json", data, size);
    app::InputScript script;
    std::string error;
    const float dt = 1.0f / 60;
    if (!script.load(file, dt, error)) return 0;
    engine::World world;
    for (long frame = 1; frame <= 60; ++frame) {
        script.apply(world, frame, world.time().unscaledTime());
        world.tick(dt);
    }
    return 0;
}
