// Bakes the scene's navigation mesh from the geometry of objects on chosen
// layers: their solid colliders (the default; triggers are left out) or the
// meshes of their mesh filters. Only static scenery counts: objects under a
// rigid body or a navigation agent move and are left out. The bake runs once
// the scene has loaded (see NavSystem); buildNavMesh() bakes again on demand.
// One surface per scene: the last one to ask is the one baked.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/nav/NavMesh.h"
#include "platform/scene/FieldCodec.h"

#include <vector>

namespace engine {

// Which geometry a surface bakes from.
enum class NavGeometrySource {
    Colliders = 0,  // physics colliders (triggers excluded)
    Meshes = 1,     // meshes of mesh filters
};

class NavMeshSurface : public Component {
  public:
    LayerMask layers = LayerMask::all();  // objects on these layers contribute geometry
    NavGeometrySource useGeometry = NavGeometrySource::Colliders;
    bool childrenOnly = false;  // only this object and its descendants, instead of the whole scene
    float agentRadius = 0.5f;   // metres
    float agentHeight = 2.0f;   // metres
    float maxSlope = 45.0f;     // degrees
    float stepHeight = 0.4f;    // metres
    float cellSize = 0.25f;     // metres (voxel size across)
    float cellHeight = 0.1f;    // metres (voxel size upwards)

    void onStart() override;

    // Bakes now from the current scene and installs the result. False when nothing walkable was found.
    bool buildNavMesh();
    NavMeshBuildSettings buildSettings() const;
    // Geometry the next bake would use: scene geometry plus the extra geometry below.
    void collectGeometry(NavMeshSourceGeometry& out) const;
    // Extra world-space geometry merged into every bake of this surface (set by code).
    NavMeshSourceGeometry& extraGeometry() { return extra_; }

  private:
    NavMeshSourceGeometry extra_;
};

// Scene files name the geometry source: "colliders" or "meshes".
template <>
struct FieldCodec<NavGeometrySource> {
    static constexpr const char* kName = "NavGeometrySource";
    static void read(const FieldValue& j, NavGeometrySource& out, LoadContext& ctx);
    static FieldData write(NavGeometrySource v) {
        return v == NavGeometrySource::Meshes ? "meshes" : "colliders";
    }
};

}  // namespace engine
