// Rendering module. Reached with world.system<engine::RenderSystem>(); until init()
// succeeds it draws nothing, so headless runs keep the same objects and logic.
//
// Three parts: the window module (platform/window: window or offscreen surface, GL
// context, event pump), the frontend (DrawList.h: gathers, culls and sorts the frame
// without GL) and the GL backend (gl/: GPU resources and passes, private).
//
// Each frame's render() hook draws, into an off-screen framebuffer of the window
// size: the shadow map of the first active Light, the opaque MeshRenderers of the
// current Camera (Camera::current), transparent ones back to front, particles,
// then the UI draw list from the provider over everything; in window mode the
// frame is then shown. saveScreenshot() and readPixels() read that framebuffer.
//
// Limitations: one directional light; one material per mesh; no MSAA.
#pragma once

#include "platform/core/Subsystem.h"
#include "platform/math/Color.h"
#include "platform/render/DrawList.h"
#include "platform/window/WindowEvent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Camera;
class GlBackend;
class Light;
class Window;
class MeshRenderer;
class ParticleSystem;
struct UiDrawList;

enum class RenderMode : uint8_t {
    Window,    // a visible window (natively needs a display, or Xvfb)
    Offscreen  // an offscreen surface (natively SDL's offscreen driver: EGL, no X server);
               // frames are only read back
};

struct RenderSettings {
    RenderMode mode = RenderMode::Offscreen;
    int width = 540;  // portrait by default
    int height = 960;
    std::string title = "Scrapdash";
    bool resizable = true;
    bool vsync = true;         // window mode
    int shadowMapSize = 1024;  // texels per side; 1024 over 40 m keeps software GL fast
    // Detailed meshes (MeshLod.h) are drawn coarse into the shadow map, and in the scene when
    // their bounding radius over their distance from the camera is below 'coarseBelow'.
    bool coarseShadows = true;
    float coarseBelow = 0.07f;
    // A flat one-sided mesh (a ground plane) casts only from its face turned away from the
    // light, and each pixel takes one filtered shadow tap; softShadows takes four (a wider
    // edge, with the classic program only). Meshes draw with a program per case (unlit, lit,
    // shadowed); classicProgram draws them all with the earlier one, switched by uniforms.
    // classicShadows() draws as before, to compare frame rates.
    bool sheetShadowsOneSided = true;
    bool softShadows = false;
    bool classicProgram = false;
    // The shadow map keeps the depth nearest the light, which a closed mesh's faces turned to
    // the light hold, so any other one-sided mesh casts from those faces alone (half the
    // triangles and texels to fill); two-sided meshes cast from both.
    bool shadowFrontFacesOnly = true;
    // 16-bit shadow depth: half the memory to clear, fill and sample; the light's 300 m of
    // depth in steps of 5 mm, far inside the depth bias.
    bool shadowDepth16 = true;
    // A one-sided shadowed mesh whose normals all point one way (a ground plane, a decal) has
    // one light term per draw, worked out on the CPU; its pixels take the texture and the
    // shadow tap only.
    bool flatLighting = true;
    // Only the shadow-map texels under what the camera sees are cleared and filled, and only
    // casters over them drawn (ShadowBox.h); the box and its texels stay as they are.
    bool fitShadowMap = true;
    // A mesh's grids that nothing has bent (an intact prop's panels) are drawn as two
    // triangles each, the same surface with a fraction of the triangles (MeshLod.h).
    bool mergeFlatGrids = true;
    void classicShadows() {
        sheetShadowsOneSided = false;
        softShadows = true;
        classicProgram = true;
        shadowFrontFacesOnly = false;
        shadowDepth16 = false;
        flatLighting = false;
        fitShadowMap = false;
        mergeFlatGrids = false;
    }
};

struct RenderStats {
    int drawCalls = 0;  // every pass: shadow map, scene, particles, UI
    int culled = 0;     // renderers outside the view, not drawn
    int triangles = 0;  // scene pass
    int shadowDrawCalls = 0;
    int shadowTriangles = 0;  // shadow-map pass
    int coarseDraws = 0;      // scene draws of a mesh's coarse triangles
    int mergedDraws = 0;      // scene draws with unbent grids merged
    int flatDraws = 0;        // scene draws lit by one light term (meshes of one normal)
    // Program, texture, vertex-array and rasteriser-state switches actually issued.
    int stateChanges = 0;
    int meshUploads = 0;  // meshes (re)sent to the GPU this frame
    int particles = 0;
    int uiItems = 0;
};

class RenderSystem : public Subsystem {
  public:
    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    // Draws after every other module's hooks (UI layout runs before).
    int priority() const override { return 1000; }

    // Opens the window or offscreen surface and the GL context. On failure logs
    // "render: ..." with the reason and returns false; the system then stays idle.
    bool init(const RenderSettings& settings);
    void shutdown();
    bool ready() const;
    RenderMode mode() const { return settings_.mode; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Changes the framebuffer size (offscreen; window mode follows the window's own size).
    void resize(int width, int height);

    // UI: the renderer asks the provider for the frame's draw list after the 3D scene.
    using UiProvider = std::function<const UiDrawList*()>;
    void setUiProvider(UiProvider provider) { uiProvider_ = std::move(provider); }

    // Window events: pollEvents() hands the window's pending events to the handler
    // (pointer, keys, resize; the frame follows a resize first) and returns false once
    // the window asked to close.
    using EventHandler = std::function<void(const WindowEvent&)>;
    void setEventHandler(EventHandler handler) { eventHandler_ = std::move(handler); }
    bool pollEvents();

    // The frame: draws everything (see the banner); a no-op until init() succeeded, and
    // while drawing is paused (a headless run that only saves a few frames draws those).
    void render() override;
    void setDrawing(bool on) { drawing_ = on; }
    bool drawing() const { return drawing_; }
    // True when this frame's render() will draw: what only shows on screen (a view cone's
    // mesh) need not be rebuilt on frames that are not drawn.
    bool drawsThisFrame() const { return drawing_ && ready(); }
    // Advances particles (after on late frame, with or without a display).
    void lateUpdate(float dt) override;

    // The last rendered frame as RGBA8 rows bottom-up; false when nothing can be read.
    bool readPixels(std::vector<uint8_t>& rgba) const;
    // One pixel of the last frame (x right, y up from the bottom-left); black when unavailable.
    Color pixel(int x, int y) const;
    // Writes the last frame as a PNG (top row first, as images are viewed). Logs and returns false on
    // failure.
    bool saveScreenshot(const std::string& path) const;
    const RenderStats& stats() const { return stats_; }

    // Registration by the components themselves (on activate / on deactivate).
    void add(MeshRenderer* r);
    void remove(MeshRenderer* r);
    void add(Camera* c);
    void remove(Camera* c);
    void add(Light* l);
    void remove(Light* l);
    void add(ParticleSystem* p);
    void remove(ParticleSystem* p);
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
    // Highest-priority active camera (ties: first activated); null when none.
    Camera* currentCamera() const;
    // First active light; null when none.
    Light* currentLight() const;

  private:
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlBackend> backend_;
    RenderFrontend frontend_;
    DrawList drawList_;  // the frame's, kept so its arrays keep their capacity
    RenderSettings settings_;
    int width_ = 0;
    int height_ = 0;
    UiProvider uiProvider_;
    EventHandler eventHandler_;
    RenderStats stats_;
    bool drawing_ = true;
    std::vector<MeshRenderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particles_;
    std::vector<ParticleSystem*> particleScratch_;  // lateUpdate's copy, kept to avoid allocating
};

}  // namespace engine
