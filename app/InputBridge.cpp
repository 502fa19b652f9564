// Hands scripted pointer, key and click events to the engine's input module, the
// same calls the window's event pump makes, so scripts go through the same routing.
#include "app/InputScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace app {

void deliverPointer(engine::World& world, ScriptEvent::Kind kind, engine::Vector2 pos) {
    engine::Input& in = world.system<engine::Input>();
    switch (kind) {
        case ScriptEvent::Kind::PointerDown:
            in.pointerDown(pos);
            break;
        case ScriptEvent::Kind::PointerUp:
            in.pointerUp(pos);
            break;
        default:
            in.pointerMove(pos);
            break;
    }
}

void deliverKey(engine::World& world, const std::string& key, bool down) {
    engine::Input& in = world.system<engine::Input>();
    if (down)
        in.keyDown(key);
    else
        in.keyUp(key);
}

// A press and release at the centre of the object's screen rectangle: whatever is on
// top there gets it, as a finger would.
void deliverClick(engine::World& world, const std::string& path) {
    engine::GameObject* obj = world.find(path);
    if (!obj) {
        engine::log::warning("input: click: no object \"", path, "\"");
        return;
    }
    if (!world.system<engine::UiSystem>().click(*obj))
        engine::log::warning("input: click: \"", path, "\" is not a UI element on an active canvas");
}

}  // namespace app
