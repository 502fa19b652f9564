// Behaviour of the small widgets: slider value rules, button looks and clicks,
// pointer area delivery.
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerArea.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/UiRect.h"

#include <cmath>

namespace engine {

// ---------------------------------------------------------------- ProgressSlider

void ProgressSlider::setMinValue(float v) {
    // Raising the minimum past the maximum drags the maximum along. With range 0 to 10 and value
    // 5, a minimum of 20 gives range 20 to 20 and value 20, and listeners are told.
    min_ = v;
    if (max_ < min_) max_ = min_;
    setValue(value_);
}

void ProgressSlider::setMaxValue(float v) {
    max_ = v < min_ ? min_ : v;
    setValue(value_);
}

void ProgressSlider::setValue(float v) {
    // NaN would compare unequal to everything, so it is replaced before the clamp and the change
    // test.
    if (std::isnan(v)) v = min_;
    float c = mathf::clamp(v, min_, max_);
    bool changed = c != value_;
    value_ = c;
    // Runs even when the value is unchanged, because a new range alone moves the fill. Listeners
    // come last and see the finished state.
    applyFill();
    if (changed) onValueChanged.invoke();
}

void ProgressSlider::pointAt(Vector2 p, const LayoutRect& r) {
    const float w = r.width(), h = r.height();
    float f = 0.0f;
    switch (direction) {
        case SliderDirection::LeftToRight:
            f = w > 0.0f ? (p.x - r.min.x) / w : 0.0f;
            break;
        case SliderDirection::RightToLeft:
            f = w > 0.0f ? (r.max.x - p.x) / w : 0.0f;
            break;
        case SliderDirection::BottomToTop:
            f = h > 0.0f ? (p.y - r.min.y) / h : 0.0f;
            break;
        case SliderDirection::TopToBottom:
            f = h > 0.0f ? (r.max.y - p.y) / h : 0.0f;
            break;
    }
    setValue(min_ + mathf::clamp01(f) * (max_ - min_));
}

float ProgressSlider::normalizedValue() const {
    // An empty range counts as 0, which avoids dividing by zero.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void ProgressSlider::onActivate() {
    applyFill();
}

void ProgressSlider::applyFill() {
    UiRect* r = fillRect.get();
    // With no fill object, UiSystem draws the fill from normalizedValue().
    if (!r) return;
    const float f = normalizedValue();
    switch (direction) {
        case SliderDirection::LeftToRight:
            r->anchorMin = {0.0f, 0.0f};
            r->anchorMax = {f, 1.0f};
            break;
        case SliderDirection::RightToLeft:
            r->anchorMin = {1.0f - f, 0.0f};
            r->anchorMax = {1.0f, 1.0f};
            break;
        case SliderDirection::BottomToTop:
            r->anchorMin = {0.0f, 0.0f};
            r->anchorMax = {1.0f, f};
            break;
        case SliderDirection::TopToBottom:
            r->anchorMin = {0.0f, 1.0f - f};
            r->anchorMax = {1.0f, 1.0f};
            break;
    }
    // With no extra size or offset the fill matches its anchor span exactly: at 0.25, left to
    // right covers the first quarter of the parent.
    r->sizeDelta = {0.0f, 0.0f};
    r->pivot = {0.5f, 0.5f};
    r->setAnchoredPosition({0.0f, 0.0f});
}

// ---------------------------------------------------------------- Button

Image* Button::graphic() const {
    // An explicit target wins over an Image on the same object.
    if (Image* g = targetGraphic.get()) return g;
    return gameObject() ? gameObject()->getComponent<Image>() : nullptr;
}

void Button::applyLook() {
    Image* g = graphic();
    if (!g) return;
    if (!interactable_)
        g->setTint(disabledColor);
    else if (pressed_)
        g->setTint(pressedColor);
    else
        g->setTint(normalColor);
}

void Button::setInteractable(bool v) {
    interactable_ = v;
    // Dropping the pressed state also stops a press in progress from ending in a click.
    if (!v) pressed_ = false;
    applyLook();
}

void Button::click() {
    // Checked here too, so direct calls obey the same rule as routed ones.
    if (!interactable_ || !isActiveAndEnabled()) return;
    onClick.invoke();
}

void Button::onActivate() {
    applyLook();
}

void Button::onDeactivate() {
    pressed_ = false;
    applyLook();
}

// ---------------------------------------------------------------- PointerArea

PointerArea::ListenerId PointerArea::add(int kind, Listener fn) {
    // The counter only goes up, so removing a listener does not free its id for another.
    listeners_.push_back({++nextId_, kind, std::move(fn)});
    return nextId_;
}
PointerArea::ListenerId PointerArea::addPointerDownListener(Listener fn) {
    // Kinds 0, 1 and 2 must match those passed to run() by deliverDown, deliverDrag and deliverUp.
    return add(0, std::move(fn));
}
PointerArea::ListenerId PointerArea::addDragListener(Listener fn) {
    return add(1, std::move(fn));
}
PointerArea::ListenerId PointerArea::addPointerUpListener(Listener fn) {
    return add(2, std::move(fn));
}

void PointerArea::removeListener(ListenerId id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->id == id) {
            listeners_.erase(it);
            return;
        }
}

void PointerArea::run(int kind, const PointerEvent& e, const EventHook& hook) {
    last_ = e;
    // The hook runs before the copy is made, so listeners it adds are called for this event. One
    // removed during the loop is still called this time.
    hook.invoke();
    // Listeners may remove themselves or others while running: call a copy.
    auto list = listeners_;
    for (auto& l : list)
        if (l.kind == kind && l.fn) l.fn(e);
}

void PointerArea::deliverDown(const PointerEvent& e) {
    // Set before the listeners run, so they already see the new state.
    pressed_ = true;
    run(0, e, onPointerDown);
}

void PointerArea::deliverDrag(const PointerEvent& e) {
    run(1, e, onDrag);
}

void PointerArea::deliverUp(const PointerEvent& e) {
    pressed_ = false;
    run(2, e, onPointerUp);
}

void PointerArea::onDeactivate() {
    pressed_ = false;
}

}  // namespace engine
