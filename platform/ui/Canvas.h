// Root of a UI tree. A screen-space canvas covers the window: its size is the
// screen size divided by the scale factor, where the scale blends the width and
// height ratios to the reference resolution (geometrically, by
// matchWidthOrHeight: 0 follows the width, 1 the height). Its transform is driven
// so that world positions of its elements are screen pixels.
//
// A world-space canvas is placed by its own Transform and UiRect (sizeDelta in
// local units; scale the transform down, e.g. 0.01, for metres). It is drawn and
// hit-tested by projecting its elements' corners with the camera matrix set on
// UiSystem; it draws behind every screen-space canvas.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"

namespace engine {

enum class CanvasMode { ScreenSpace, WorldSpace };

class Canvas : public Component {
  public:
    CanvasMode renderMode = CanvasMode::ScreenSpace;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;
    // Higher draws later (on top) among canvases of the same mode.
    int sortOrder = 0;

    // Screen pixels per canvas unit from the latest layout (screen space).
    float scaleFactor() const { return scaleFactor_; }

    void onActivate() override;
    void onDeactivate() override;
    // Lays the tree out once every component of the scene exists, so other
    // components read placed rectangles in their on start.
    void onStart() override;

  private:
    friend class UiSystem;
    float scaleFactor_ = 1.0f;
};

}  // namespace engine
