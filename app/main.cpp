// scrapdash: the game. With no arguments it opens a window on the first scene of
// the build list; with --headless it runs a fixed number of frames without one.
#include "app/CommandLine.h"
#include "app/Runner.h"
#include "game/registry/AllComponents.h"
#include "platform/scene/ComponentListing.h"
#include "platform/scene/Registry.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::string error;
    auto options = app::parseCommandLine(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "scrapdash: %s\n%s", error.c_str(), app::usageText().c_str());
        return 1;
    }
    if (options->help) {
        std::fputs(app::usageText().c_str(), stdout);
        return 0;
    }
    if (options->listComponents) {
        game::registerAllComponents();
        std::fputs(engine::listComponents(engine::ComponentRegistry::instance()).c_str(), stdout);
        return 0;
    }
    return app::run(*options);
}
