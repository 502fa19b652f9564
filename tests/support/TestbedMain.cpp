// The game's runner with the test-only components registered, so scenario tests
// can drive spy components from scene files exactly as the game runs scenes.
#include "app/CommandLine.h"
#include "app/Runner.h"
#include "tests/support/TestComponents.h"

#include <cstdio>

int main(int argc, char** argv) {
    testing_support::registerTestComponents();
    std::string error;
    auto options = app::parseCommandLine(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "scrapdash: %s\n", error.c_str());
        return 1;
    }
    return app::run(*options);
}
