// Small value types shared by the UI components: a layout rectangle and the
// nine-way alignment used by text labels and layout groups.
#pragma once

#include "platform/math/Vector2.h"

#include <string_view>

namespace engine {

// Axis-aligned rectangle; in a UiRect it is in the element's own local units,
// relative to its pivot (so min = -pivot * size).
struct LayoutRect {
    Vector2 min;
    Vector2 max;

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vector2 size() const { return max - min; }
    Vector2 center() const { return (min + max) * 0.5f; }
    bool contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Scene names: "TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft",
// "Bottom", "BottomRight" (also "UpperLeft", "MiddleCenter", "LowerRight" and friends).
enum class UiAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// 0 left, 0.5 centre, 1 right.
float alignX(UiAlign a);
// 0 bottom, 0.5 middle, 1 top.
float alignY(UiAlign a);
bool uiAlignFromName(std::string_view name, UiAlign& out);
const char* uiAlignName(UiAlign a);

}  // namespace engine
