// Apart from FuzzSupport.cpp so that a target without game files (the store) does not
// link the component registry.
#include "game/registry/AllComponents.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzzing {

void setUpOnce() {
    static const bool ready = [] {
        quietLogs();
        scratchContent();
        game::registerAllComponents();
        return true;
    }();
    (void)ready;
}

}  // namespace fuzzing
