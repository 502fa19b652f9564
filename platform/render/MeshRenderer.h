// Draws the mesh of the MeshFilter on the same object with its materials (one
// material for the whole mesh; further entries are kept for content that lists
// several). Disabled renderers and renderers on inactive objects are not drawn.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Material.h"

#include <memory>
#include <vector>

namespace engine {

class MeshRenderer : public Component {
  public:
    // The materials as configured (shared with other renderers that use the same asset).
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return sharedMaterials_; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> m);
    // First shared material, or null.
    std::shared_ptr<Material> sharedMaterial() const;
    // Replaces the first material (adds one when the list is empty).
    void setSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own instance of its first material, copied from the shared one on
    // first access (a white lit material when there is none). Edits affect this renderer only.
    Material* material();
    // Own instances of every material (copies made on first access).
    const std::vector<std::shared_ptr<Material>>& materials();
    // What is drawn: own instances where made, else the shared ones.
    const std::vector<std::shared_ptr<Material>>& drawMaterials() const {
        return ownMaterials_.empty() ? sharedMaterials_ : ownMaterials_;
    }

    bool castShadows = true;
    bool receiveShadows = true;
    // Draws back faces too (flat meshes built at run time whose winding is not known).
    bool twoSided = false;

    void onActivate() override;
    void onDeactivate() override;

  private:
    std::vector<std::shared_ptr<Material>> sharedMaterials_;
    std::vector<std::shared_ptr<Material>> ownMaterials_;
};

}  // namespace engine
