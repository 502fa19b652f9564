// Runs the game: headless for a fixed number of frames (tests, benchmarks, bug
// reports) or in a window until it is closed.
#pragma once

#include "app/CommandLine.h"

namespace app {

// Returns the process exit status: 0 on success, 1 on a bad argument, file or scene.
int run(const Options& options);

}  // namespace app
