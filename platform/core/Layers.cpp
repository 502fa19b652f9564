#include "platform/core/Layers.h"

#include <array>

namespace engine::layers {
namespace {
struct Table {
    std::array<std::string, 32> names;
    std::array<uint32_t, 32> matrix;
    Table() { reset(); }
    void reset() {
        names.fill("");
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
        matrix.fill(0xFFFFFFFFu);
    }
};
Table& table() {
    static Table t;
    return t;
}
}  // namespace

int indexOf(std::string_view name) {
    auto& t = table();
    // Unnamed slots are skipped, so an empty name yields -1; among duplicates the lowest index
    // wins.
    for (int i = 0; i < 32; ++i)
        if (!t.names[static_cast<size_t>(i)].empty() && t.names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& nameOf(int index) {
    static const std::string empty;
    if (index < 0 || index >= 32) return empty;
    return table().names[static_cast<size_t>(index)];
}

void setName(int index, std::string name) {
    if (index < 0 || index >= 32) return;
    table().names[static_cast<size_t>(index)] = std::move(name);
}

bool collides(int a, int b) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (table().matrix[static_cast<size_t>(a)] >> b) & 1u;
}

void setCollides(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    auto& m = table().matrix;
    if (collide) {
        // For layers 4 and 5 this sets bit 5 in row 4, then bit 4 in row 5.
        m[static_cast<size_t>(a)] |= 1u << b;
        m[static_cast<size_t>(b)] |= 1u << a;
    } else {
        m[static_cast<size_t>(a)] &= ~(1u << b);
        m[static_cast<size_t>(b)] &= ~(1u << a);
    }
}

void resetToDefaults() {
    table().reset();
}

}  // namespace engine::layers
