// Shared pieces of the fuzz targets: a scratch content folder (a copy of the game's
// content, so templates named by a fuzzed file resolve) and writing an input there.
// The same targets build as libFuzzer binaries (-DSD_FUZZ=ON) and as plain replay
// programs that run saved inputs under ctest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// The scratch content folder, made once per process from SD_CONTENT_DIR; engine::content's
// root is set to it.
const std::string& scratchContent();
// Writes the input to 'name' under the scratch content folder and returns its full path.
std::string writeInput(const std::string& name, const uint8_t* data, size_t size);
// Quiets the engine's console output (fuzzing runs millions of inputs).
void quietLogs();
// The set-up of the targets that load game files, once per process: quiet logs, the
// scratch content folder, every game component registered.
void setUpOnce();

}  // namespace fuzzing
