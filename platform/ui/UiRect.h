// Rectangle layout of a UI element, with the usual anchor semantics: the
// anchors are fractions of the parent's rectangle, sizeDelta is the size beyond
// the anchors' span, anchoredPosition is the pivot's offset from the anchor
// reference point (the anchors' corners interpolated by the pivot).
//
// The element's Transform follows the layout: each layout pass writes the pivot's
// place into the transform's local x, y (z is kept). Code may also move the object
// through its Transform (transform().setPosition(...)); the next layout adopts that
// as a new anchoredPosition, so both ways of placing an element work (hidden
// elements under an active canvas are laid out too). In a screen-space canvas world
// positions are screen pixels. The first layout places the transform from the
// UiRect fields: a UI object's own scene "position" is not used.
//
// An object under a canvas without a UiRect fills its parent's rectangle.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"
#include "platform/ui/UiTypes.h"

namespace engine {

class UiSystem;

class UiRect : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};
    // A layout group on the parent leaves this element alone.
    bool ignoreLayout = false;

    Vector2 anchoredPosition() const { return anchoredPosition_; }
    // Also moves the transform at once when the element has been laid out.
    void setAnchoredPosition(Vector2 p);
    void setSizeDelta(Vector2 s) { sizeDelta = s; }

    // Rectangle in the element's own local units, relative to its pivot, from the
    // latest layout (laid out on demand when none has run yet).
    LayoutRect rect() const;

    void onCreate() override;
    void onActivate() override;

  private:
    friend class UiSystem;
    Vector2 anchoredPosition_;
    // Layout results and the transform sync state.
    LayoutRect rect_;
    Vector2 anchorRef_;  // anchor reference point in the parent's local units
    Vector2 written_;    // local x, y the last layout wrote into the transform
    bool laidOut_ = false;
    bool driven_ = false;  // placed by a layout group this pass
    Vector2 drivenPos_;
    Vector2 drivenSize_;
};

}  // namespace engine
