// The 32 object layers, named by the build list ("layers" in content/build.json),
// and masks of them. Layer 0 is "Default".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    uint32_t bits = 0xFFFFFFFFu;
    static LayerMask all() { return {0xFFFFFFFFu}; }
    static LayerMask none() { return {0}; }
    static LayerMask of(int layer) { return {layer >= 0 && layer < 32 ? (1u << layer) : 0u}; }
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};

namespace layers {
// Layer index by name; -1 when no layer has that name.
int indexOf(std::string_view name);
// Name of a layer ("" for an unnamed one).
const std::string& nameOf(int index);
void setName(int index, std::string name);
// Whether layers a and b collide (the build's collision matrix; all pairs by default).
bool collides(int a, int b);
void setCollides(int a, int b, bool collide);
void resetToDefaults();
}  // namespace layers

}  // namespace engine
