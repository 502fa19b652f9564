/*
 * Holds two material lists: the shared ones, and copies made on demand that replace them for
 * drawing. Setting shared materials drops the copies and the edits made to them.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace engine {

void MeshRenderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    sharedMaterials_ = std::move(m);
    // Raw pointers obtained from material() may dangle after this.
    ownMaterials_.clear();
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
    return sharedMaterials_.empty() ? nullptr : sharedMaterials_.front();
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials_.empty())
        sharedMaterials_.push_back(std::move(m));
    else
        sharedMaterials_.front() = std::move(m);
    ownMaterials_.clear();
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    // Guarantees one entry, so front() in material() has something to return. Null entries get a
    // default material below.
    if (sharedMaterials_.empty()) sharedMaterials_.push_back(std::make_shared<Material>());
    if (ownMaterials_.empty())
        for (const auto& m : sharedMaterials_)
            ownMaterials_.push_back(m ? m->clone() : std::make_shared<Material>());
    return ownMaterials_;
}

Material* MeshRenderer::material() {
    return materials().front().get();
}

void MeshRenderer::onActivate() {
    world().system<RenderSystem>().add(this);
}
void MeshRenderer::onDeactivate() {
    if (auto* rs = world().findSystem<RenderSystem>()) rs->remove(this);
}

}  // namespace engine
