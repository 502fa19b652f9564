/*
 * Turns UTF-8 strings into positioned glyph quads, baking each glyph into a shared alpha atlas the
 * first time it is needed. layout and measure first call ensureLoaded, which tries to load both
 * faces once and remembers the outcome, then decode the text and ask glyph for metrics. glyph
 * caches its results per face, while both faces pack their bitmaps into the same atlas through one
 * shelf cursor. A lookup can therefore grow the atlas and raise its version, even when the caller
 * only measures. Metrics are kept in bake pixels and scaled to the requested size at the end.
 */
#include "platform/ui/UiFont.h"

#include "platform/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine {

namespace {

// Glyphs are rasterised once at this pixel height and scaled when drawn.
constexpr float kBakePx = 48.0f;
// The width stays fixed because pixels are addressed as y * width + x. Growth only appends rows,
// so glyphs already baked keep their coordinates.
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasMaxHeight = 2048;
constexpr int kPad = 2;

struct FontPaths {
    std::string regular;
    std::string bold;
};
// One set of paths shared by the whole process, built on first call. There is no locking around
// it.
FontPaths& configured() {
    static FontPaths p;
    return p;
}

bool fileExists(const std::string& p) {
    if (p.empty()) return false;
    std::ifstream f(p, std::ios::binary);
    return f.good();
}

// Maps "Foo.ttf" to "Foo-Bold.ttf". A path without a lower-case ".ttf" ending, or one that is
// nothing but the extension, gives an empty string, which fileExists then rejects.
std::string boldBeside(const std::string& regular) {
    const std::string ext = ".ttf";
    if (regular.size() > ext.size() && regular.compare(regular.size() - ext.size(), ext.size(), ext) == 0)
        return regular.substr(0, regular.size() - ext.size()) + "-Bold.ttf";
    return {};
}

const char* const kSystemRegular[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/TTF/DejaVuSans.ttf",
                                      "/usr/share/fonts/dejavu/DejaVuSans.ttf"};

}  // namespace

// valid tells only whether there is a bitmap to draw. Spaces and glyphs that found no room have it
// false, yet their advance and index still serve spacing and kerning.
struct UiFont::Glyph {
    bool valid = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box relative to pen and baseline, bake pixels, y down
    float advance = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas pixels
    int index = 0;
};

// stbtt_fontinfo points into data rather than copying it, so the bytes must stay alive and unmoved
// for as long as info is used.
struct UiFont::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1.0f;                          // font units to bake pixels
    float ascent = 0, descent = 0, lineGap = 0;  // bake pixels
    std::unordered_map<char32_t, Glyph> glyphs;
};

// Takes effect only for a UiFont that has not yet tried to load; ensureLoaded does not look at the
// paths again afterwards.
void UiFont::setFontPaths(std::string regular, std::string bold) {
    configured().regular = std::move(regular);
    configured().bold = std::move(bold);
}

std::string UiFont::findRegularPath() {
    if (fileExists(configured().regular)) return configured().regular;
    if (const char* env = std::getenv("SCRAPDASH_FONT"); env && fileExists(env)) return env;
    for (const char* p : kSystemRegular)
        if (fileExists(p)) return p;
    return {};
}

// Falls back to the regular file when no bold one is found, so bold text still draws, in the
// regular weight. A configured bold path counts only while the configured regular file exists,
// which keeps both faces from the same source.
std::string UiFont::findBoldPath() {
    if (!configured().regular.empty() && fileExists(configured().regular)) {
        if (fileExists(configured().bold)) return configured().bold;
        std::string b = boldBeside(configured().regular);
        return fileExists(b) ? b : configured().regular;
    }
    std::string reg = findRegularPath();
    std::string b = boldBeside(reg);
    return fileExists(b) ? b : reg;
}

// Defined here, where Face is complete: the unique_ptr members cannot destroy a type that the
// header only declares.
UiFont::UiFont() = default;
UiFont::~UiFont() = default;

bool UiFont::loaded() const {
    return ok_;
}

// Succeeds only if both faces load. faces_ may be partly filled after a failure, so callers must
// go by the return value and not by the pointers.
bool UiFont::ensureLoaded() {
    if (tried_) return ok_;
    // Set before any work, so a failed attempt is not repeated, nor its warning logged again, for
    // each label drawn.
    tried_ = true;
    const std::string paths[2] = {findRegularPath(), findBoldPath()};
    for (int i = 0; i < 2; ++i) {
        if (paths[i].empty()) {
            log::warning("ui: no font found; set SCRAPDASH_FONT to a .ttf file (labels draw no text)");
            return false;
        }
        std::ifstream f(paths[i], std::ios::binary);
        auto face = std::make_unique<Face>();
        face->data.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        if (face->data.empty() || !stbtt_InitFont(&face->info, face->data.data(),
                                                  stbtt_GetFontOffsetForIndex(face->data.data(), 0))) {
            log::warning("ui: [", paths[i], "] is not a readable TrueType font (labels draw no text)");
            return false;
        }
        // Scales by the em, not by ascent minus descent, so that TextStyle::size means the em
        // height.
        face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, kBakePx);
        int a, d, g;
        stbtt_GetFontVMetrics(&face->info, &a, &d, &g);
        face->ascent = a * face->scale;
        // TrueType descent is normally negative, below the baseline, which is why line heights are
        // computed as ascent - descent.
        face->descent = d * face->scale;
        face->lineGap = g * face->scale;
        faces_[i] = std::move(face);
    }
    atlas_.width = kAtlasWidth;
    atlas_.height = 256;
    atlas_.pixels.assign(static_cast<size_t>(atlas_.width) * atlas_.height, 0);
    // A solid white block at the origin, for renderers that want an untextured texel.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) atlas_.pixels[static_cast<size_t>(y) * atlas_.width + x] = 255;
    // Packing starts right of the white block, at x = 6. A first glyph of 30 by 40 pixels takes x
    // 6 to 36, moves the cursor to 38 and raises the shelf to 40; the next shelf then begins at y
    // = 42.
    shelfX_ = 4 + kPad;
    shelfY_ = 0;
    shelfH_ = 4;
    ++atlas_.version;
    ok_ = true;
    return true;
}

// Needs a successful ensureLoaded, since it dereferences the face unchecked. The returned pointer
// survives later insertions, because unordered_map keeps its elements in place when it rehashes;
// layout relies on this when it looks up a neighbour while holding a glyph.
const UiFont::Glyph* UiFont::glyph(int faceIndex, char32_t cp) {
    Face& face = *faces_[faceIndex];
    auto it = face.glyphs.find(cp);
    if (it != face.glyphs.end()) return &it->second;
    Glyph g;
    // A code point the font lacks gives index 0, the font's own missing-glyph shape, and is cached
    // like any other.
    g.index = stbtt_FindGlyphIndex(&face.info, static_cast<int>(cp));
    int adv, lsb;
    stbtt_GetGlyphHMetrics(&face.info, g.index, &adv, &lsb);
    g.advance = adv * face.scale;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&face.info, g.index, face.scale, face.scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
        // The shelf is full on the right: start a new one below the tallest glyph of this one.
        // kPad keeps neighbours apart so that filtered sampling does not pick up their edges.
        if (shelfX_ + w + kPad > atlas_.width) {
            shelfX_ = 0;
            shelfY_ += shelfH_ + kPad;
            shelfH_ = 0;
        }
        // Doubles from 256 up to 2048 rows. Coordinates are stored in pixels because normalised
        // ones would change with each doubling.
        while (shelfY_ + h + kPad > atlas_.height && atlas_.height < kAtlasMaxHeight) {
            atlas_.height *= 2;
            atlas_.pixels.resize(static_cast<size_t>(atlas_.width) * atlas_.height, 0);
        }
        if (shelfY_ + h + kPad <= atlas_.height) {
            // Taken after any resize, which may move the pixel buffer.
            unsigned char* dst = atlas_.pixels.data() + static_cast<size_t>(shelfY_) * atlas_.width + shelfX_;
            stbtt_MakeGlyphBitmap(&face.info, dst, w, h, atlas_.width, face.scale, face.scale, g.index);
            g.valid = true;
            g.x0 = static_cast<float>(x0);
            g.y0 = static_cast<float>(y0);
            g.x1 = static_cast<float>(x1);
            g.y1 = static_cast<float>(y1);
            g.u0 = static_cast<float>(shelfX_);
            g.v0 = static_cast<float>(shelfY_);
            g.u1 = static_cast<float>(shelfX_ + w);
            g.v1 = static_cast<float>(shelfY_ + h);
            shelfX_ += w + kPad;
            if (h > shelfH_) shelfH_ = h;
            // Tells the holder of a texture copy that pixels, and perhaps the height, have
            // changed.
            ++atlas_.version;
        } else if (!fullReported_) {
            fullReported_ = true;
            log::warning("ui: font atlas full; further new glyphs are not drawn");
        }
    }
    // A glyph that did not fit is cached as well, with valid false, so it is not tried again but
    // still takes up its width in the line.
    return &face.glyphs.emplace(cp, g).first->second;
}

std::u32string UiFont::decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an impossible lead.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte. For C3 A9 that is 3, and the loop below makes
        // (3 << 6) | 0x29 = 0xE9.
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool bad = false;
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) {
                bad = true;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (bad || cp < kMin[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            out.push_back(0xFFFD);
            // Skips one byte, not the whole sequence, so a valid character right after a broken
            // lead is kept. The overlong pair C0 80 thus yields two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

namespace {

struct Line {
    size_t begin, end;  // code point range
    float width;
};

}  // namespace

void UiFont::layout(std::string_view utf8, const TextStyle& style, const LayoutRect& box,
                    std::vector<GlyphQuad>& out) {
    if (!ensureLoaded() || utf8.empty() || style.size <= 0.0f) return;
    const int fi = style.bold ? 1 : 0;
    Face& face = *faces_[fi];
    const float k = style.size / kBakePx;  // bake pixels to layout units
    const std::u32string text = decodeUtf8(utf8);

    // Advance of character i in layout units, including kerning with its successor. Kerning stops
    // at a newline, since the next character sits on another line.
    auto advanceOf = [&](size_t i) {
        const Glyph* g = glyph(fi, text[i]);
        float a = g->advance;
        if (i + 1 < text.size() && text[i + 1] != U'\n')
            a += stbtt_GetGlyphKernAdvance(&face.info, g->index, glyph(fi, text[i + 1])->index) * face.scale;
        return a * k;
    };

    // Break into lines: at newlines, and (wrapping) at the last space that keeps the line inside the box.
    std::vector<Line> lines;
    // With advances of 10 and a width of 45, "ab cdef" overflows at 'd' (40 + 10). The line "ab"
    // is stored with width 20, and the next starts at 'c' with w = 10 before 'd' is added.
    const float maxW = box.width();
    size_t lineStart = 0;
    float w = 0.0f;
    size_t lastSpace = std::string::npos;
    float widthAtSpace = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\n') {
            lines.push_back({lineStart, i, w});
            lineStart = i + 1;
            w = 0.0f;
            lastSpace = std::string::npos;
            continue;
        }
        const float a = advanceOf(i);
        // Spaces may hang over the edge, and a word with no space before it on its line runs past
        // the box instead of being split. The small tolerance keeps rounding from wrapping text
        // that just fits.
        if (style.wrap && c != U' ' && w + a > maxW + 1e-3f && lastSpace != std::string::npos) {
            lines.push_back({lineStart, lastSpace, widthAtSpace});
            lineStart = lastSpace + 1;
            // Width of what follows the space up to here.
            w = 0.0f;
            for (size_t j = lineStart; j < i; ++j) w += advanceOf(j);
            lastSpace = std::string::npos;
        }
        if (c == U' ') {
            lastSpace = i;
            widthAtSpace = w;
        }
        w += a;
    }
    // Stored even when empty, so there is at least one line and lines.size() - 1 below cannot wrap
    // around. Text ending in a newline gets an empty last line.
    lines.push_back({lineStart, text.size(), w});

    const float lineH = (face.ascent - face.descent + face.lineGap) * k * style.lineSpacing;
    const float ascent = face.ascent * k;
    // Line spacing applies between baselines only; the last line adds its bare glyph height.
    const float blockH = lineH * (lines.size() - 1) + (face.ascent - face.descent) * k;
    const float ay = alignY(style.align), ax = alignX(style.align);
    // Top of the block: aligned to the top, middle or bottom of the box.
    const float top = box.max.y - (box.height() - blockH) * (1.0f - ay);
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& L = lines[li];
        // Trailing spaces do not count for alignment.
        float lw = L.width;
        // A wrapped line already ends before its breaking space, but further spaces ahead of it,
        // or spaces before a newline, would still shift centred or right-aligned text.
        for (size_t j = L.end; j > L.begin && text[j - 1] == U' '; --j) lw -= advanceOf(j - 1);
        float pen = box.min.x + (box.width() - lw) * ax;
        const float baseline = top - ascent - lineH * li;
        for (size_t i = L.begin; i < L.end; ++i) {
            const Glyph* g = glyph(fi, text[i]);
            if (g->valid && text[i] > U' ') {
                GlyphQuad q;
                q.codepoint = text[i];
                // Glyph boxes count y downwards and layout counts it upwards, so y1, the lower
                // edge, gives the quad's minimum.
                q.min = {pen + g->x0 * k, baseline - g->y1 * k};
                q.max = {pen + g->x1 * k, baseline - g->y0 * k};
                q.uvMin = {g->u0, g->v0};
                q.uvMax = {g->u1, g->v1};
                out.push_back(q);
            }
            // Advances for undrawn characters too, so spaces keep their gap.
            pen += advanceOf(i);
        }
    }
}

// Only newlines start a line here, so style.wrap has no effect. Three lines measure two line steps
// plus one glyph height.
Vector2 UiFont::measure(std::string_view utf8, const TextStyle& style) {
    if (!ensureLoaded() || utf8.empty()) return {};
    const int fi = style.bold ? 1 : 0;
    Face& face = *faces_[fi];
    const float k = style.size / kBakePx;
    const std::u32string text = decodeUtf8(utf8);
    float w = 0, best = 0;
    int lines = 1;
    for (char32_t c : text) {
        if (c == U'\n') {
            best = std::max(best, w);
            w = 0;
            ++lines;
            continue;
        }
        w += glyph(fi, c)->advance * k;
    }
    best = std::max(best, w);
    const float lineH = (face.ascent - face.descent + face.lineGap) * k * style.lineSpacing;
    return {best, lineH * (lines - 1) + (face.ascent - face.descent) * k};
}

}  // namespace engine
