// Window and input events in the engine's own terms, as the render system's
// event pump delivers them (positions in window pixels, origin bottom-left).
#pragma once

#include "platform/math/Vector2.h"

#include <cstdint>
#include <string>

namespace engine {

enum class WindowEventType : uint8_t { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Resized, Quit };

struct WindowEvent {
    WindowEventType type = WindowEventType::Quit;
    Vector2 position;     // pointer events
    int pointerId = 0;    // 0: mouse; 1 + finger index for touches
    std::string key;      // key events: lower-case key name ("a", "space", "escape", "left")
    bool repeat = false;  // key events: auto-repeat
    int width = 0;        // Resized: new drawable size in pixels
    int height = 0;
};

}  // namespace engine
