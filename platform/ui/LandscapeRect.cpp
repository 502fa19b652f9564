#include "platform/ui/LandscapeRect.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace engine {

void LandscapeRect::onActivate() {
    follow();
}

void LandscapeRect::onLateFrame() {
    follow();
}

void LandscapeRect::follow() {
    UiRect* r = getComponent<UiRect>();
    if (!r) {
        log::configFault(gameObject()->path(), "LandscapeRect", "no UiRect beside it");
        return;
    }
    if (!captured_) {
        portrait_ = {r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition(), r->sizeDelta};
        captured_ = true;
    }
    const Vector2 screen = world().system<UiSystem>().screenSize();
    const Shape shape = screen.x > screen.y ? Shape::Landscape : Shape::Portrait;
    if (shape == shown_) return;  // what code or the layout did since is left alone
    shown_ = shape;
    const Placement p = shape == Shape::Landscape
                            ? Placement{anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta}
                            : portrait_;
    r->anchorMin = p.anchorMin;
    r->anchorMax = p.anchorMax;
    r->pivot = p.pivot;
    r->setAnchoredPosition(p.anchoredPosition);
    r->sizeDelta = p.sizeDelta;
}

}  // namespace engine
