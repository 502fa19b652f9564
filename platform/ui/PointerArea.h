// A touch area: receives the pointer-down on it, every drag of that press (moves
// while held, wherever the pointer goes) and the release, with the pointer event.
// Scene hooks (onPointerDown, onDrag, onPointerUp) take no argument: a hooked
// method reads the event through lastEvent() during the call. C++ code subscribes
// with the add*Listener calls and gets the event directly. The area's own
// rectangle catches the pointer (no Image needed).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/input/Input.h"

#include <functional>
#include <vector>

namespace engine {

class UiSystem;

class PointerArea : public Component {
  public:
    using Listener = std::function<void(const PointerEvent&)>;
    using ListenerId = int;

    EventHook onPointerDown;
    EventHook onDrag;
    EventHook onPointerUp;
    bool raycastTarget = true;

    ListenerId addPointerDownListener(Listener fn);
    ListenerId addDragListener(Listener fn);
    ListenerId addPointerUpListener(Listener fn);
    void removeListener(ListenerId id);

    // The event being delivered (or the last one delivered).
    const PointerEvent& lastEvent() const { return last_; }
    bool pressed() const { return pressed_; }

    // Called by the UI routing (public for tests and tools that fake a pointer).
    void deliverDown(const PointerEvent& e);
    void deliverDrag(const PointerEvent& e);
    void deliverUp(const PointerEvent& e);

    void onDeactivate() override;

  private:
    struct Entry {
        ListenerId id;
        int kind;  // 0 down, 1 drag, 2 up
        Listener fn;
    };
    ListenerId add(int kind, Listener fn);
    void run(int kind, const PointerEvent& e, const EventHook& hook);
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 0;
    PointerEvent last_;
    bool pressed_ = false;
};

}  // namespace engine
