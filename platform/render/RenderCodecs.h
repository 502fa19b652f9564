// Materials and textures in scene files, and the registration of the render
// module's components. A material is written inline:
//   {"color": "#D04020", "kind": "lit" | "unlit" | "transparent",
//    "texture": {"kind": "stripes" | "checks" | "solid", "colors": ["#FFFFFF", "#202020"],
//                "count": 8, "vertical": false, "scale": [1, 1]},
//    "offset": [0, 0], "name": "Chassis"}
// "scale" (tiling) and "offset" are those of the "_BaseMap" property. Identical
// descriptions give the same shared Material for the whole run (an asset); a
// renderer's material() makes its own instance.
#pragma once

#include "platform/render/Material.h"
#include "platform/scene/FieldCodec.h"

#include <memory>

namespace engine {

template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static constexpr const char* kName = "material";
    static void read(const FieldValue& j, std::shared_ptr<Material>& out, LoadContext& ctx);
    static FieldData write(const std::shared_ptr<Material>& m);
};

template <>
struct FieldCodec<MaterialKind> {
    static constexpr const char* kName = "MaterialKind";
    static void read(const FieldValue& j, MaterialKind& out, LoadContext& ctx);
    static FieldData write(MaterialKind k);
};

class ComponentRegistry;
// Registers MeshRenderer, Camera, Light, ParticleSystem, FollowCamera and Animator.
void registerRenderComponents(ComponentRegistry& r);

}  // namespace engine
