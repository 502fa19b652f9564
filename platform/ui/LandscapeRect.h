// A second placement of its object's UiRect, for landscape screens (wider than tall): there
// the UiRect takes these anchors, pivot, position and size, and on a portrait screen again
// the ones it had when this component first became active. It switches when the screen's
// shape changes and when the object is shown, before that frame's layout.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"

namespace engine {

class LandscapeRect : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};

    // The placement in use: true for the landscape one.
    bool landscape() const { return shown_ == Shape::Landscape; }

    void onActivate() override;
    void onLateFrame() override;

  private:
    enum class Shape { None, Portrait, Landscape };
    struct Placement {
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    void follow();

    Placement portrait_{};
    bool captured_ = false;
    Shape shown_ = Shape::None;
};

}  // namespace engine
