#include "platform/ui/UiRect.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/UiSystem.h"

namespace engine {

// Before the first layout, or while a layout group places the element, only the field changes.
void UiRect::setAnchoredPosition(Vector2 p) {
    anchoredPosition_ = p;
    if (laidOut_ && !driven_ && gameObject()) {
        Vector3 lp = transform().localPosition();
        // Kept equal to the transform, so this move does not look like one made from outside.
        // Reference (100, 50) plus p (10, -5) writes (110, 45).
        written_ = anchorRef_ + p;
        transform().setLocalPosition({written_.x, written_.y, lp.z});
    }
}

LayoutRect UiRect::rect() const {
    if (!laidOut_ && gameObject() && gameObject()->world()) world().system<UiSystem>().ensureLayout();
    if (!laidOut_) {
        // Not under an active canvas: the size the fields give on their own.
        LayoutRect r;
        // A centred pivot with size 100 by 100 spans -50 to 50 on both axes.
        r.min = {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y};
        r.max = {(1.0f - pivot.x) * sizeDelta.x, (1.0f - pivot.y) * sizeDelta.y};
        return r;
    }
    return rect_;
}

void UiRect::onCreate() {
    if (gameObject()->world()) world().system<UiSystem>().noteLayoutComponentCreated(*gameObject());
}

void UiRect::onActivate() {
    if (gameObject()->world()) world().system<UiSystem>().noteLayoutChange();
}

void HorizontalLayoutGroup::onCreate() {
    if (gameObject()->world()) world().system<UiSystem>().noteLayoutComponentCreated(*gameObject());
}

void HorizontalLayoutGroup::onActivate() {
    if (gameObject()->world()) world().system<UiSystem>().noteLayoutChange();
}

}  // namespace engine
