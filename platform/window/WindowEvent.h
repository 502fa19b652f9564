// Window and input events in the engine's own terms, as the window's event pump
// delivers them (positions in frame pixels, origin bottom-left).
#pragma once

#include "platform/math/Vector2.h"

#include <cstdint>
#include <string>

namespace engine {

enum class WindowEventType : uint8_t {
    PointerDown,
    PointerMove,
    PointerUp,
    KeyDown,
    KeyUp,
    Resized,
    FocusLost,  // held keys and pointers should be released
    Hidden,     // the page or window went out of sight (a hidden tab, a minimised window)
    Quit,
    StickMoved  // a game controller's left stick: position = (x right, y up), each -1..1
};

struct WindowEvent {
    WindowEventType type = WindowEventType::Quit;
    Vector2 position;     // pointer events
    int pointerId = -1;   // -1: the mouse; otherwise the touch finger's id
    std::string key;      // key events: SDL's key name ("W", "Space", "Escape", "Left"); a game
                          // controller's buttons are "Pad A", "Pad B", "Pad Start", ...
    bool repeat = false;  // key events: auto-repeat
    int width = 0;        // Resized: new drawable size in pixels
    int height = 0;
};

}  // namespace engine
