#include "app/RenderBridge.h"

namespace app {

bool startRenderer(engine::World&, bool, int, int, std::string& error) {
    error = "the renderer is not in this build yet";
    return false;
}
bool saveScreenshot(engine::World&, const std::string&, std::string& error) {
    error = "the renderer is not in this build yet";
    return false;
}
bool pumpWindow(engine::World&) { return false; }

}  // namespace app
