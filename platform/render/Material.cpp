/*
 * Routes each by-name texture access through checkProperty(), which compares the name with
 * kBaseMap and logs a mismatch before the caller falls back. clone() yields an instance that is
 * independent except for the texture image.
 */
#include "platform/render/Material.h"

#include "platform/core/Log.h"

namespace engine {

bool Material::hasProperty(std::string_view property) const {
    return property == kBaseMap;
}

bool Material::checkProperty(std::string_view property) const {
    if (hasProperty(property)) return true;
    log::configFault(name_.empty() ? "material" : name_, "Material",
                     "has no texture property \"" + std::string(property) + "\" (only \"_BaseMap\")");
    return false;
}

void Material::setTexture(std::string_view property, std::shared_ptr<Texture> t) {
    if (checkProperty(property)) baseMap_ = std::move(t);
}
std::shared_ptr<Texture> Material::texture(std::string_view property) const {
    return checkProperty(property) ? baseMap_ : nullptr;
}
void Material::setTextureOffset(std::string_view property, Vector2 offset) {
    if (checkProperty(property)) offset_ = offset;
}
Vector2 Material::textureOffset(std::string_view property) const {
    return checkProperty(property) ? offset_ : Vector2{};
}
void Material::setTextureScale(std::string_view property, Vector2 scale) {
    if (checkProperty(property)) scale_ = scale;
}
Vector2 Material::textureScale(std::string_view property) const {
    // The fallback is 1, since a scale of 0 would stretch one texel over the whole surface.
    return checkProperty(property) ? scale_ : Vector2{1.0f, 1.0f};
}

std::shared_ptr<Material> Material::clone() const {
    // The constructor takes colour and kind; the rest is copied by hand, so a new field must be
    // added here too.
    auto m = std::make_shared<Material>(color_, kind_);
    m->name_ = name_;
    m->baseMap_ = baseMap_;
    m->offset_ = offset_;
    m->scale_ = scale_;
    return m;
}

}  // namespace engine
