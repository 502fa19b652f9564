// The UI font: regular and bold TrueType faces rasterised on demand into one
// alpha atlas (UiAtlas), and the text layout that turns UTF-8 strings into
// glyph quads. stb_truetype stays inside UiFont.cpp.
//
// The font files are found in this order: the paths set with setFontPaths, the
// environment variable SCRAPDASH_FONT (the regular face; the bold face is looked
// for beside it as "<name>-Bold.ttf"), then the system's DejaVu Sans. A missing
// font is reported once; labels then draw nothing.
#pragma once

#include "platform/math/Vector2.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A glyph in layout units (y up) with its place in the atlas, in atlas pixels
// (rows counted from the top; divide by the atlas size once all text of a frame
// is laid out, since new glyphs may grow the atlas).
struct GlyphQuad {
    Vector2 min;    // bottom-left
    Vector2 max;    // top-right
    Vector2 uvMin;  // atlas pixel drawn at the quad's top-left corner (smallest u and v)
    Vector2 uvMax;  // atlas pixel drawn at the quad's bottom-right corner
    char32_t codepoint = 0;
};

struct TextStyle {
    float size = 48.0f;  // em height in layout units
    bool bold = false;
    UiAlign align = UiAlign::Center;
    bool wrap = true;
    float lineSpacing = 1.0f;
};

class UiFont {
  public:
    UiFont();
    ~UiFont();
    UiFont(const UiFont&) = delete;
    UiFont& operator=(const UiFont&) = delete;

    // Process-wide choice of font files (empty bold: derived from the regular path).
    static void setFontPaths(std::string regular, std::string bold = "");
    // The files that would be used now ("" when none is found).
    static std::string findRegularPath();
    static std::string findBoldPath();

    // Loads the faces on first use; false when no font could be read.
    bool ensureLoaded();
    bool loaded() const;

    // Lays text out inside box: wrapped at spaces (when style.wrap) to the box width,
    // lines aligned by style.align, the block placed vertically by style.align.
    // Appends one quad per visible glyph (spaces and control characters make none).
    void layout(std::string_view utf8, const TextStyle& style, const LayoutRect& box,
                std::vector<GlyphQuad>& out);
    // Width of the widest line and the height of all lines, unwrapped.
    Vector2 measure(std::string_view utf8, const TextStyle& style);

    const UiAtlas& atlas() const { return atlas_; }

    // UTF-8 to code points; malformed bytes become U+FFFD.
    static std::u32string decodeUtf8(std::string_view s);

  private:
    struct Face;
    struct Glyph;
    const Glyph* glyph(int face, char32_t cp);
    std::unique_ptr<Face> faces_[2];
    UiAtlas atlas_;
    bool tried_ = false;
    bool ok_ = false;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    bool fullReported_ = false;
};

}  // namespace engine
