// Counts the program's heap allocations through operator new (the game's own
// containers, strings and objects; C libraries calling malloc are not counted).
// The runner's --profile reads it around each frame.
#pragma once

#include <cstdint>

namespace app {

// Allocations made with operator new since the program started, on any thread.
uint64_t heapAllocations();

}  // namespace app
