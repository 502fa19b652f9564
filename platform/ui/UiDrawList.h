// What the UI module hands the renderer each frame: screen-space shapes and text
// quads in draw order, in window pixels with the origin at the bottom left.
// The renderer draws them after the 3D scene, alpha-blended, without depth.
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

#include <cstdint>
#include <vector>

namespace engine {

enum class UiShape : uint8_t {
    Rect,         // filled rectangle
    RoundedRect,  // filled, corner radius 'radius' (pixels)
    Circle,       // filled ellipse inscribed in the rectangle
    Ring,         // ellipse outline of width 'thickness' (pixels)
    Glyph         // textured quad from the font atlas (alpha in the red channel)
};

struct UiDrawItem {
    UiShape shape = UiShape::Rect;
    Vector2 min;  // bottom-left corner, pixels
    Vector2 max;  // top-right corner, pixels
    Color color;
    float radius = 0.0f;
    float thickness = 0.0f;
    // Glyph: atlas coordinates, 0..1, v = 0 at the atlas top row. uvMin is the texel
    // at the item's top-left corner (min.x, max.y), uvMax the one at its bottom-right
    // corner (max.x, min.y), so glyphs come out upright.
    Vector2 uvMin;
    Vector2 uvMax;
    int clipIndex = -1;  // reserved: index into clip rectangles
};

// A single-channel (alpha) texture, e.g. the font atlas; version bumps when pixels change.
struct UiAtlas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    uint64_t version = 0;
};

struct UiDrawList {
    std::vector<UiDrawItem> items;
    const UiAtlas* atlas = nullptr;  // texture for Glyph items
    void clear() { items.clear(); }
};

}  // namespace engine
