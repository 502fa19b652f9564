#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>

namespace engine {

std::string Input::normalizeKey(std::string_view key) {
    std::string k(key);
    // The cast matters: toupper is undefined for negative char values.
    if (k.size() == 1) k[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));
    return k;
}

void Input::pointerDown(Vector2 p, int id) {
    queue_.push_back({Raw::Kind::PointerDown, p, id, {}});
}
void Input::pointerMove(Vector2 p, int id) {
    queue_.push_back({Raw::Kind::PointerMove, p, id, {}});
}
void Input::pointerUp(Vector2 p, int id) {
    queue_.push_back({Raw::Kind::PointerUp, p, id, {}});
}
void Input::keyDown(std::string_view key) {
    queue_.push_back({Raw::Kind::KeyDown, {}, kMouse, normalizeKey(key)});
}
void Input::keyUp(std::string_view key) {
    queue_.push_back({Raw::Kind::KeyUp, {}, kMouse, normalizeKey(key)});
}
void Input::stickMove(Vector2 value) {
    // NaN fails both range tests and v == v, so it becomes 0 instead of reaching the game.
    auto clamp = [](float v) { return v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : (v == v ? v : 0.0f); };
    queue_.push_back({Raw::Kind::Stick, {clamp(value.x), clamp(value.y)}, kMouse, {}});
}

void Input::releaseAll() {
    // Queued like the rest, so presses pushed earlier are applied first and then released.
    queue_.push_back({Raw::Kind::ReleaseAll, {}, kMouse, {}});
}

void Input::windowHidden() {
    queue_.push_back({Raw::Kind::Hidden, {}, kMouse, {}});
}

bool Input::keyHeld(std::string_view key) const {
    return held_.count(normalizeKey(key)) > 0;
}
bool Input::keyWentDown(std::string_view key) const {
    return down_.count(normalizeKey(key)) > 0;
}
bool Input::keyWentUp(std::string_view key) const {
    return up_.count(normalizeKey(key)) > 0;
}

void Input::routeInput() {
    frameEvents_.clear();
    down_.clear();
    up_.clear();
    wentDown_ = false;
    wentUp_ = false;
    wentHidden_ = false;
    // Events pushed by handlers during routing wait for the next frame.
    // Both lists keep their storage from frame to frame.
    routing_.swap(queue_);
    queue_.clear();
    for (const Raw& e : routing_) apply(e);
    routing_.clear();
}

void Input::sceneUnloading() {
    // A press that began in the old scene must not drag objects of the new one.
    queue_.clear();
    frameEvents_.clear();
    // The press is forgotten without an Up event; further moves or the lift of that finger emit
    // nothing until a new press.
    pointerHeld_ = false;
    fingers_.clear();
    activeId_ = kMouse;
}

void Input::emit(PointerEvent::Kind kind, Vector2 pos, int id) {
    PointerEvent ev;
    ev.kind = kind;
    ev.position = pos;
    // Must be taken before pointerPos_ is overwritten: from (100, 50) to (110, 45) gives (10, -5).
    // A Down resets it to zero, so the jump to a new touch is not seen as a drag.
    ev.delta = pos - pointerPos_;
    if (kind == PointerEvent::Kind::Down) {
        pressPos_ = pos;
        ev.delta = Vector2::zero();
    }
    ev.pressPosition = pressPos_;
    ev.pointerId = id;
    pointerPos_ = pos;
    frameEvents_.push_back(ev);
}

void Input::apply(const Raw& e) {
    switch (e.kind) {
        case Raw::Kind::KeyDown:
            if (held_.insert(e.key).second) down_.insert(e.key);
            break;
        case Raw::Kind::KeyUp:
            if (held_.erase(e.key)) up_.insert(e.key);
            break;
        case Raw::Kind::Stick:
            stick_ = e.pos;
            break;
        case Raw::Kind::Hidden:
            wentHidden_ = true;
            break;
        case Raw::Kind::ReleaseAll:
            stick_ = Vector2::zero();
            for (const auto& k : held_) up_.insert(k);
            held_.clear();
            fingers_.clear();
            if (pointerHeld_) {
                pointerHeld_ = false;
                wentUp_ = true;
                emit(PointerEvent::Kind::Up, pointerPos_, activeId_);
            }
            break;
        case Raw::Kind::PointerDown: {
            const bool touch = e.pointerId != kMouse;
            if (!touch && !fingers_.empty()) break;  // the mouse waits while any finger is down
            if (touch) {
                if (std::find(fingers_.begin(), fingers_.end(), e.pointerId) == fingers_.end())
                    fingers_.push_back(e.pointerId);
            }
            if (pointerHeld_) {
                // A touch takes the stream from a held mouse button; other presses are ignored.
                if (!(touch && activeId_ == kMouse)) break;
                emit(PointerEvent::Kind::Up, pointerPos_, activeId_);
                wentUp_ = true;
            }
            pointerHeld_ = true;
            wentDown_ = true;
            activeId_ = e.pointerId;
            emit(PointerEvent::Kind::Down, e.pos, e.pointerId);
            break;
        }
        case Raw::Kind::PointerMove:
            if (pointerHeld_) {
                if (e.pointerId != activeId_) break;
                if (e.pos == pointerPos_) break;
                emit(PointerEvent::Kind::Move, e.pos, e.pointerId);
            } else if (e.pointerId == kMouse && fingers_.empty()) {
                pointerPos_ = e.pos;  // hover: position only, no drag event
            } else if (e.pointerId != kMouse &&
                       std::find(fingers_.begin(), fingers_.end(), e.pointerId) != fingers_.end()) {
                // The stream's finger lifted while this one stayed down: its first move takes
                // the stream, as a press where it is now, so it can steer without lifting first.
                pointerHeld_ = true;
                wentDown_ = true;
                activeId_ = e.pointerId;
                emit(PointerEvent::Kind::Down, e.pos, e.pointerId);
            }
            break;
        case Raw::Kind::PointerUp:
            if (e.pointerId != kMouse)
                fingers_.erase(std::remove(fingers_.begin(), fingers_.end(), e.pointerId), fingers_.end());
            if (!pointerHeld_ || e.pointerId != activeId_) break;
            pointerHeld_ = false;
            wentUp_ = true;
            emit(PointerEvent::Kind::Up, e.pos, e.pointerId);
            break;
    }
}

}  // namespace engine
