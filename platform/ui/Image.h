// A filled shape over the element's rectangle: rectangle, rounded rectangle,
// circle (ellipse inscribed in the rectangle) or ring. Panels are objects with
// an Image. A raycast target catches the pointer for the element or the nearest
// ancestor with a Button or PointerArea.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace engine {

enum class ImageShape { Rect, Rounded, Circle, Ring };

class Image : public Component {
  public:
    Color color = Color::white();
    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 16.0f;  // Rounded: canvas units
    float thickness = 8.0f;      // Ring: canvas units
    bool raycastTarget = true;

    void setColor(const Color& c) { color = c; }
    // Colour tint multiplied in when drawn (a Button's pressed and disabled looks).
    void setTint(const Color& t) { tint_ = t; }
    Color tint() const { return tint_; }
    Color drawnColor() const {
        return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
    }

  private:
    Color tint_ = Color::white();
};

}  // namespace engine
