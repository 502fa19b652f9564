// Lays the active children that have a UiRect (and not ignoreLayout) out in a row,
// left to right in hierarchy order, inside the element's rectangle less padding.
// Each child keeps its own size (sizeDelta) unless childControlWidth/Height makes
// the group size it: equal shares of the width, the full height. The row as a
// whole and each child within it are placed by childAlignment.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace engine {

class HorizontalLayoutGroup : public Component {
  public:
    float spacing = 0.0f;
    float paddingLeft = 0.0f;
    float paddingRight = 0.0f;
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;
    UiAlign childAlignment = UiAlign::Center;
    bool childControlWidth = false;
    bool childControlHeight = false;

    void onCreate() override;
    void onActivate() override;
};

}  // namespace engine
