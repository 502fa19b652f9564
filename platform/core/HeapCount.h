// Counts the program's heap allocations through operator new (the game's own
// containers, strings and objects; C libraries calling malloc are not counted).
// A program that links sd_heap_count and calls heapAllocations() has the global
// operator new and delete replaced by counting ones; the runner's --profile reads it
// around each frame, allocation tests around the code they check.
#pragma once

#include <cstdint>

namespace engine {

// Allocations made with operator new since the program started, on any thread.
uint64_t heapAllocations();

}  // namespace engine
