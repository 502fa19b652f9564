// Runs the game: headless for a fixed number of frames (tests, benchmarks, bug
// reports) or in a window until it is closed.
#pragma once

#include "app/CommandLine.h"

namespace app {

// Returns the process exit status: 0 on success, 1 on a bad argument, file or scene.
// In the browser a window run does not return: the page's animation frame runs the frames.
// noexcept matters there: no exception cleanup sits between main() and the browser's frame
// loop, which would free run()'s stack (the loop's state) when the loop is entered.
int run(const Options& options) noexcept;

}  // namespace app
