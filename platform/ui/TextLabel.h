// A text label: UTF-8 text drawn with the UI font inside the element's rectangle,
// aligned nine ways, wrapped at spaces when it is wider than the rectangle.
// fontSize is in canvas units (the glyph em height). Labels are no raycast
// targets unless asked, so a label over a button or a touch area never blocks it.
// The glyphs are kept between draw lists while the text, the style and the rectangle stay.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiTypes.h"

#include <string>
#include <vector>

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

  private:
    friend class UiSystem;
    // The glyphs of the latest draw list and what they were laid out from: the text is laid
    // out again only when one of these differs.
    std::vector<GlyphQuad> glyphs_;
    std::string laidText_;
    TextStyle laidStyle_;
    LayoutRect laidBox_;
    bool laid_ = false;
};

}  // namespace engine
