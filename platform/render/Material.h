// How a surface is drawn: a kind (unlit, lit, transparent), a base colour and a
// base texture under the property "_BaseMap" with offset and scale (tiling).
// Materials are shared assets; MeshRenderer::material() gives an object its own
// instance so that per-object edits (a scrolling texture) do not leak.
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/render/Texture.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class MaterialKind : uint8_t {
    Unlit,       // base colour × texture, no lighting
    Lit,         // directional light, ambient and shadows
    Transparent  // lit, alpha-blended after the opaque pass, no depth write
};

class Material {
  public:
    // The texture property the renderer samples.
    static constexpr const char* kBaseMap = "_BaseMap";

    Material() = default;
    explicit Material(Color color, MaterialKind kind = MaterialKind::Lit) : color_(color), kind_(kind) {}

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    MaterialKind kind() const { return kind_; }
    void setKind(MaterialKind k) { kind_ = k; }

    // Texture properties by name. Only "_BaseMap" exists; other names are reported once
    // and ignored (reads give the defaults: no texture, offset 0, scale 1).
    bool hasProperty(std::string_view property) const;
    void setTexture(std::string_view property, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> texture(std::string_view property) const;
    void setTextureOffset(std::string_view property, Vector2 offset);
    Vector2 textureOffset(std::string_view property) const;
    void setTextureScale(std::string_view property, Vector2 scale);
    Vector2 textureScale(std::string_view property) const;

    // Shorthands for "_BaseMap".
    const std::shared_ptr<Texture>& baseMap() const { return baseMap_; }
    Vector2 baseMapOffset() const { return offset_; }
    Vector2 baseMapScale() const { return scale_; }

    // A new material with the same settings (sharing the texture image).
    std::shared_ptr<Material> clone() const;

  private:
    bool checkProperty(std::string_view property) const;
    std::string name_;
    Color color_ = Color::white();
    MaterialKind kind_ = MaterialKind::Lit;
    std::shared_ptr<Texture> baseMap_;
    Vector2 offset_;
    Vector2 scale_{1.0f, 1.0f};
};

}  // namespace engine
