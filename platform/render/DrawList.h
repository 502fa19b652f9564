// The renderer's frontend: what a frame draws, gathered from the registered
// components, culled against the camera and the light, and sorted, before any GPU
// call. buildDrawList() fills a DrawList; the GL backend only walks it.
//
// Pass order and contents:
// - shadow: opaque casters inside the part of the light's box the view needs, in
//   registration order;
// - opaque: those inside the camera's view, grouped by how they are shaded (unlit,
//   lit, lit with shadows), then by material, then by mesh (stable, so equal keys keep
//   registration order); sheets (flat meshes: ground planes) after all the others, the
//   highest first (a floor laid on the ground hides the ground from shading);
// - transparent: those inside the view, far to near;
// - particles and UI: vertex arrays ready to upload (layouts in GlShaders.h).
// Meshes reach the GPU through a MeshSource while gathering (also for renderers
// that end up culled), so each frame's uploads happen before its passes.
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/ShadowBox.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Camera;
class Light;
class Mesh;
class MeshRenderer;
class ParticleSystem;
struct RenderStats;
struct UiAtlas;
struct UiDrawList;

// A mesh as the backend holds it: an opaque record, a key that orders draws of one
// mesh together, and its triangle-list lengths (coarse: 0 when it has no coarse list).
struct MeshHandle {
    const void* gpu = nullptr;
    uint32_t key = 0;
    int indices = 0;
    int coarseIndices = 0;
};

// Brings a mesh to the GPU (when new or changed) and names it; an empty handle
// (indices 0) for a mesh with nothing to draw.
class MeshSource {
  public:
    virtual ~MeshSource() = default;
    virtual MeshHandle prepare(const std::shared_ptr<Mesh>& mesh) = 0;
};

struct DrawItem {
    const MeshRenderer* renderer = nullptr;
    MeshHandle mesh;
    const Material* material = nullptr;
    Matrix4x4 model;
    Vector3 center;  // world bounding sphere
    float radius = 0.0f;
    float lowY = 0.0f, highY = 0.0f;  // world bounds' lowest and highest points
    float depth = 0.0f;               // view-space z of the centre (transparent items)
    bool mirrored = false;            // the model flips handedness: front faces wind the other way
    bool twoSided = false;
    bool receiveShadows = false;
    bool coarse = false;  // the scene pass draws the mesh's coarse triangles
    bool sheet = false;   // the mesh is flat (a plane): no thickness along one of its axes
};

struct DrawLight {
    Vector3 toLight{0.0f, 1.0f, 0.0f};
    Color color{0.5f, 0.5f, 0.5f, 1.0f};
    Color ambient{0.5f, 0.5f, 0.5f, 1.0f};
    float shadowStrength = 0.0f;
};

struct DrawList {
    Color clearColor = Color::black();
    bool hasCamera = false;  // without one only the clear colour and the UI are drawn
    Matrix4x4 viewProj;
    bool shadows = false;  // a shadow pass is drawn and sampled
    bool coarseShadows = true;
    bool sheetShadowsOneSided = true;  // see RenderSettings
    bool shadowFrontFacesOnly = true;
    Matrix4x4 lightViewProj;
    // The part of the shadow map this frame needs (the rest reads lit); empty: casters skipped.
    ShadowArea shadowArea;
    DrawLight light;              // a soft fill from above when the scene has no light
    std::vector<DrawItem> items;  // every drawable renderer, in registration order
    std::vector<uint32_t> shadowPass, opaquePass, transparentPass;  // indices into items
    std::vector<float> particleVertices;  // 9 floats a vertex, 6 vertices a particle
    std::vector<float> uiVertices;        // 15 floats a vertex, 6 vertices a UI item
    const UiAtlas* uiAtlas = nullptr;     // a usable glyph atlas to bring to the GPU, if any

    void clear();  // keeps the capacity, so a steady frame does not allocate
};

struct DrawInputs {
    const std::vector<MeshRenderer*>* renderers = nullptr;
    const std::vector<ParticleSystem*>* particles = nullptr;
    const Camera* camera = nullptr;
    const Light* light = nullptr;
    float aspect = 1.0f;
    int shadowMapSize = 0;  // texels per side; 0: no shadow map
    bool coarseShadows = true;
    bool sheetShadowsOneSided = true;
    bool shadowFrontFacesOnly = true;
    bool fitShadowMap = true;
    float coarseBelow = 0.07f;  // see RenderSettings
};

// Gathers, culls and sorts one frame at a time. Renderers without a material draw
// with its default one (a white lit material). Counts culled renderers, particles and
// UI items into the stats.
class RenderFrontend {
  public:
    // The scene: camera, light, passes and particles.
    void build(const DrawInputs& in, MeshSource& meshes, DrawList& out, RenderStats& stats);
    // The UI's quads over it, in the UI's draw order (null: none).
    void buildUi(const UiDrawList* ui, DrawList& out, RenderStats& stats);
    // A new backend holds no glyph atlas yet.
    void reset() { glyphAtlas_ = false; }

  private:
    Material fallback_;
    // The backend holds a glyph atlas (one was handed over); glyph items are skipped until then.
    bool glyphAtlas_ = false;
};

// True when a sphere touches the volume a view-projection matrix maps into clip space.
bool sphereInView(const Matrix4x4& viewProj, const Vector3& center, float radius);

}  // namespace engine
