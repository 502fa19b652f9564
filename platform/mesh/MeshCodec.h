// Mesh references in scene files. A mesh field is null, a primitive, or inline data:
//   {"primitive": "box", "size": [2, 1, 4], "subdivisions": [4, 2, 8]}
//   {"primitive": "plane", "size": [40, 40], "subdivisions": [1, 1]}
//   {"primitive": "cylinder" | "capsule", "radius": 0.5, "height": 2, "segments": 24}
//   {"primitive": "sphere", "radius": 0.5, "segments": 24, "rings": 16}
//   {"primitive": "wedge", "size": [2, 1, 3]}
//   {"primitive": "car", "size": [1.8, 1.4, 4], "subdivisions": 4, "hood": 0.32, "trunk": 0.22}
//   {"vertices": [[x, y, z], ...], "triangles": [0, 1, 2, ...], "uvs": [[u, v], ...]}
// Any of them may add "center": [x, y, z] and "name". Identical descriptions give the
// same shared Mesh for the whole run, so objects built from one description share
// their source mesh (per-object copies are made by MeshFilter::mesh()).
#pragma once

#include "platform/mesh/Mesh.h"
#include "platform/scene/FieldCodec.h"

#include <memory>

namespace engine {

// Builds (or returns the cached) mesh for a description; null with ctx errors on bad input.
std::shared_ptr<Mesh> meshFromJson(const FieldValue& j, LoadContext& ctx);

template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
    static constexpr const char* kName = "mesh";
    static void read(const FieldValue& j, std::shared_ptr<Mesh>& out, LoadContext& ctx) {
        out = meshFromJson(j, ctx);
    }
    // Watches see the mesh's name and size.
    static FieldData write(const std::shared_ptr<Mesh>& m);
};

class ComponentRegistry;
// Registers MeshFilter (field "mesh").
void registerMeshComponents(ComponentRegistry& r);

}  // namespace engine
