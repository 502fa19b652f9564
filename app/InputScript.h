// Timed input for headless runs: pointer and key events, clicks on UI objects by
// path, and two test affordances (call a registered method, set a field).
//
// [ { "time": 0.5, "type": "pointerDown", "x": 270, "y": 200 },
//   { "frame": 40, "type": "pointerMove", "x": 400, "y": 200 },
//   { "time": 0.5, "type": "drag", "from": [270, 200], "to": [470, 200], "duration": 3 },
//   { "time": 4, "type": "keyDown", "key": "W" },
//   { "time": 4.5, "type": "stick", "x": 0, "y": 1 },     (a controller's left stick)
//   { "time": 4.8, "type": "hide" },       (the page or window goes out of sight)
//   { "time": 5, "type": "click", "path": "/UI/Shop/Buy" },
//   { "time": 6, "type": "call", "path": "/Car", "component": "Status_Player",
//     "method": "AddPoints", "arg": 100 },
//   { "time": 7, "type": "set", "path": "/Car", "component": "Status_Player",
//     "field": "Gas", "value": 50 },
//   { "time": 8, "type": "set", "path": "/Car", "field": "rotation", "value": [0, 90, 0] } ]
//
// A set without a component sets the object's "active", "position" or "rotation" (Euler
// angles in degrees).
//
// Screen coordinates are pixels with the origin at the bottom left. An event at
// "time" t runs before the first frame that starts at or after t; at "frame" n,
// before frame n (frames count from 1). Script time is real time: it goes on
// while the game is paused. A drag presses at "from", moves once per
// frame length towards "to" over "duration" seconds (at most kMaxDragSeconds) and
// releases there unless "release" is false; its moves are made as the script plays,
// so a long drag costs no memory. Events due at the same time run in file order.
#pragma once

#include "platform/math/Vector2.h"
#include "platform/scene/FieldValue.h"

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

// Longest drag a script may ask for, in seconds.
inline constexpr double kMaxDragSeconds = 3600.0;

struct ScriptEvent {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        Stick,
        Hide,
        Click,
        Call,
        Set,
        Drag
    };
    Kind kind = Kind::PointerMove;
    long frame = -1;     // run before this frame (when >= 0)
    double time = -1.0;  // or at this time
    size_t order = 0;    // position in the file (ties between events due at the same time)
    engine::Vector2 pos;
    engine::Vector2 to;     // drag: where it ends
    double duration = 0.0;  // drag: seconds
    long steps = 1;         // drag: moves, one per frame length
    bool release = true;    // drag: lifts at the end
    std::string key;
    std::string path;
    std::string component;
    std::string name;         // method or field
    engine::FieldData value;  // set / call: the value or argument (null when absent)
};

class InputScript {
  public:
    // Parses a script file; false with a one-line error naming the file and the event.
    bool load(const std::string& file, float dt, std::string& error);
    // Runs the events due before frame 'frame' (starting at time 'frameStart').
    void apply(engine::World& world, long frame, double frameStart);
    bool empty() const { return events_.empty(); }

  private:
    // A drag under way: its next move (1..steps), then its release.
    struct ActiveDrag {
        ScriptEvent drag;
        long step = 1;
        double nextTime() const;
        bool done() const { return step > drag.steps + (drag.release ? 1 : 0); }
    };
    void run(engine::World& world, const ScriptEvent& ev);

    std::vector<ScriptEvent> events_;
    std::vector<ActiveDrag> drags_;
    size_t next_ = 0;
};

// Delivers pointer, key and click events to the engine's input module.
void deliverPointer(engine::World& world, ScriptEvent::Kind kind, engine::Vector2 pos);
void deliverKey(engine::World& world, const std::string& key, bool down);
void deliverClick(engine::World& world, const std::string& path);

}  // namespace app
