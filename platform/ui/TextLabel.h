// A text label: UTF-8 text drawn with the UI font inside the element's rectangle,
// aligned nine ways, wrapped at spaces when it is wider than the rectangle.
// fontSize is in canvas units (the glyph em height). Labels are no raycast
// targets unless asked, so a label over a button or a touch area never blocks it.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/ui/UiTypes.h"

#include <string>

namespace engine {

class TextLabel : public Component {
  public:
    std::string text;
    float fontSize = 48.0f;
    Color color = Color::white();
    UiAlign alignment = UiAlign::Center;
    bool bold = false;
    bool wrap = true;
    // Extra distance between lines, as a factor of the line height.
    float lineSpacing = 1.0f;
    bool raycastTarget = false;

    void setText(std::string t) { text = std::move(t); }
    const std::string& getText() const { return text; }
};

}  // namespace engine
