// Hands scripted pointer, key and click events to the engine's input module.
#include "app/InputScript.h"
#include "platform/core/Log.h"

namespace app {

void deliverPointer(engine::World&, ScriptEvent::Kind, engine::Vector2) {
    engine::log::warning("input: pointer events need the input module, which is not in this build");
}
void deliverKey(engine::World&, const std::string&, bool) {
    engine::log::warning("input: key events need the input module, which is not in this build");
}
void deliverClick(engine::World&, const std::string&) {
    engine::log::warning("input: clicks need the input module, which is not in this build");
}

}  // namespace app
