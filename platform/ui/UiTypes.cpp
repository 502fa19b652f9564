/*
 * Maps the nine alignments to placement factors and to and from their names. The factors multiply
 * leftover space, as the layout group in UiSystem does, while both name functions search one
 * shared table from the top.
 */
#include "platform/ui/UiTypes.h"

namespace engine {

namespace {
struct AlignName {
    UiAlign a;
    const char* name;
};
// Order matters: uiAlignName returns the first match, so the primary names must stay ahead of the
// aliases.
constexpr AlignName kAlignNames[] = {
    {UiAlign::TopLeft, "TopLeft"},
    {UiAlign::Top, "Top"},
    {UiAlign::TopRight, "TopRight"},
    {UiAlign::Left, "Left"},
    {UiAlign::Center, "Center"},
    {UiAlign::Right, "Right"},
    {UiAlign::BottomLeft, "BottomLeft"},
    {UiAlign::Bottom, "Bottom"},
    {UiAlign::BottomRight, "BottomRight"},
    // Aliases in the other common spelling.
    {UiAlign::TopLeft, "UpperLeft"},
    {UiAlign::Top, "UpperCenter"},
    {UiAlign::TopRight, "UpperRight"},
    {UiAlign::Left, "MiddleLeft"},
    {UiAlign::Center, "MiddleCenter"},
    {UiAlign::Right, "MiddleRight"},
    {UiAlign::BottomLeft, "LowerLeft"},
    {UiAlign::Bottom, "LowerCenter"},
    {UiAlign::BottomRight, "LowerRight"},
    {UiAlign::Center, "Middle"},
};
}  // namespace

float alignX(UiAlign a) {
    switch (a) {
        case UiAlign::TopLeft:
        case UiAlign::Left:
        case UiAlign::BottomLeft:
            return 0.0f;
        case UiAlign::TopRight:
        case UiAlign::Right:
        case UiAlign::BottomRight:
            return 1.0f;
        // Covers the middle column: Top, Center and Bottom.
        default:
            return 0.5f;
    }
}

float alignY(UiAlign a) {
    switch (a) {
        case UiAlign::TopLeft:
        case UiAlign::Top:
        case UiAlign::TopRight:
            return 1.0f;
        case UiAlign::BottomLeft:
        case UiAlign::Bottom:
        case UiAlign::BottomRight:
            return 0.0f;
        // Covers the middle row: Left, Center and Right.
        default:
            return 0.5f;
    }
}

// The match is exact and case-sensitive; on failure out is left untouched.
bool uiAlignFromName(std::string_view name, UiAlign& out) {
    for (const auto& n : kAlignNames)
        if (name == n.name) {
            out = n.a;
            return true;
        }
    return false;
}

const char* uiAlignName(UiAlign a) {
    for (const auto& n : kAlignNames)
        if (n.a == a) return n.name;
    // Reached only for a value that is not in the table.
    return "Center";
}

}  // namespace engine
