// A progress bar: a value clamped to [minValue, maxValue]. With a fill object
// set, the slider drives that object's UiRect anchors to the filled fraction
// (anchorMin.x = 0, anchorMax.x = fraction for LeftToRight) and draws nothing
// itself; without one it draws its own background and fill rectangles. An
// interactable slider also takes the pointer: a press on it and the drags of that
// press set the value at the pointer, along its direction.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"
#include "platform/math/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTypes.h"

namespace engine {

class UiRect;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class ProgressSlider : public Component {
  public:
    Ref<UiRect> fillRect;  // optional
    Color fillColor = Color::green();
    Color backgroundColor{0.15f, 0.15f, 0.15f, 0.8f};
    ImageShape shape = ImageShape::Rect;  // of the self-drawn background and fill (Rect or Rounded)
    float cornerRadius = 12.0f;
    SliderDirection direction = SliderDirection::LeftToRight;
    bool interactable = false;  // dragged by the pointer (a volume control); else display only
    // Invoked after a change of the value.
    EventHook onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    float value() const { return value_; }
    // Changing a bound re-clamps the value. A maximum below the minimum is taken as
    // equal to it (the value then sits at the minimum).
    void setMinValue(float v);
    void setMaxValue(float v);
    void setValue(float v);
    // Value as a fraction of the range, 0 when the range is empty.
    float normalizedValue() const;
    // Sets the value the pointer at 'screenPos' points at on the slider drawn over 'screenRect'
    // (clamped to the ends); called by the UI routing for an interactable slider.
    void pointAt(Vector2 screenPos, const LayoutRect& screenRect);

    void onActivate() override;

  private:
    void applyFill();
    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
};

}  // namespace engine
