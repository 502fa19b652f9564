#include "platform/render/RenderSystem.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/gl/GlBackend.h"
#include "platform/window/Window.h"

#include <stb/stb_image_write.h>

#include <algorithm>

namespace engine {

RenderSystem::RenderSystem(World& world) : Subsystem(world) {}
RenderSystem::~RenderSystem() {
    shutdown();
}

bool RenderSystem::ready() const {
    return window_ && backend_;
}

void RenderSystem::shutdown() {
    // GPU objects go while their context is current, then the context and the window.
    if (window_) window_->makeCurrent();
    backend_.reset();
    window_.reset();
}

bool RenderSystem::init(const RenderSettings& settings) {
    shutdown();
    settings_ = settings;
    const bool offscreen = settings.mode == RenderMode::Offscreen;
    WindowSettings ws;
    ws.offscreen = offscreen;
    ws.width = settings.width;
    ws.height = settings.height;
    ws.title = settings.title;
    ws.resizable = settings.resizable;
    ws.vsync = settings.vsync;
    std::unique_ptr<Window> window = Window::open(ws);
    if (!window) return false;
    auto backend = std::make_unique<GlBackend>();
    int w = settings.width, h = settings.height;
    if (!offscreen) window->drawableSize(w, h);
    GlBackend::Options options;
    options.shadowMapSize = settings.shadowMapSize;
    options.classicProgram = settings.classicProgram;
    options.softShadows = settings.softShadows;
    options.shadowDepth16 = settings.shadowDepth16;
    options.flatLighting = settings.flatLighting;
    options.mergeFlatGrids = settings.mergeFlatGrids;
    if (!backend->init(w, h, options, window->driverName())) {
        backend.reset();  // its GL objects go before the context
        return false;
    }
    width_ = backend->width();
    height_ = backend->height();
    window->setFrameSize(width_, height_);
    backend->setStats(&stats_);
    frontend_.reset();
    window_ = std::move(window);
    backend_ = std::move(backend);
    return true;
}

void RenderSystem::resize(int width, int height) {
    if (!ready()) return;
    window_->makeCurrent();
    if (backend_->resize(width, height)) {
        width_ = backend_->width();
        height_ = backend_->height();
        window_->setFrameSize(width_, height_);
    }
}

// ------------------------------------------------------------------ registration

namespace {
template <class T>
void addOnce(std::vector<T*>& v, T* p) {
    // Keeps registration order and refuses duplicates, so a component added twice is still drawn
    // once.
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T>
void removeAll(std::vector<T*>& v, T* p) {
    // A pointer that is not in the list is no error; nothing is erased.
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
}  // namespace

// The lists hold plain pointers and own nothing, so a component has to remove itself before it is
// destroyed. Light, MeshRenderer and ParticleSystem do so in onDeactivate().
void RenderSystem::add(MeshRenderer* r) {
    addOnce(renderers_, r);
}
void RenderSystem::remove(MeshRenderer* r) {
    removeAll(renderers_, r);
}
void RenderSystem::add(Camera* c) {
    addOnce(cameras_, c);
}
void RenderSystem::remove(Camera* c) {
    removeAll(cameras_, c);
}
void RenderSystem::add(Light* l) {
    addOnce(lights_, l);
}
void RenderSystem::remove(Light* l) {
    removeAll(lights_, l);
}
void RenderSystem::add(ParticleSystem* p) {
    addOnce(particles_, p);
}
void RenderSystem::remove(ParticleSystem* p) {
    removeAll(particles_, p);
}

// Picks the highest priority among active cameras. The strict comparison lets the one registered
// first win a tie: priorities 0, 5, 5 give the second camera. Null when none is active.
Camera* RenderSystem::currentCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled() && (!best || c->priority > best->priority)) best = c;
    return best;
}

// Registration order decides. A light that is deactivated and activated again is appended anew, so
// it then comes after the others.
Light* RenderSystem::currentLight() const {
    for (Light* l : lights_)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

void RenderSystem::lateUpdate(float dt) {
    // Copy: simulate() may emit, which never registers, but a system could be removed meanwhile.
    particleScratch_.assign(particles_.begin(), particles_.end());
    for (ParticleSystem* p : particleScratch_) p->simulate(dt);
}

// ------------------------------------------------------------------ events

bool RenderSystem::pollEvents() {
    if (!ready()) return true;
    return window_->pollEvents([this](const WindowEvent& e) {
        if (e.type != WindowEventType::Resized) {
            if (eventHandler_) eventHandler_(e);
            return;
        }
        // The frame follows the window; the handler hears the size it now has.
        resize(e.width, e.height);
        WindowEvent ev = e;
        ev.width = width_;
        ev.height = height_;
        if (eventHandler_) eventHandler_(ev);
    });
}

// ------------------------------------------------------------------ drawing

void RenderSystem::render() {
    if (!ready() || !drawing_) return;
    window_->makeCurrent();
    stats_ = RenderStats{};
    backend_->collectGarbage();
    DrawInputs in;
    in.renderers = &renderers_;
    in.particles = &particles_;
    in.camera = currentCamera();
    in.light = currentLight();
    in.aspect = static_cast<float>(width_) / static_cast<float>(std::max(1, height_));
    in.shadowMapSize = backend_->shadowMapSize();
    in.coarseShadows = settings_.coarseShadows;
    in.sheetShadowsOneSided = settings_.sheetShadowsOneSided;
    in.shadowFrontFacesOnly = settings_.shadowFrontFacesOnly;
    in.fitShadowMap = settings_.fitShadowMap;
    in.coarseBelow = settings_.coarseBelow;
    frontend_.build(in, *backend_, drawList_, stats_);
    backend_->drawScene(drawList_, stats_);
    // The UI is asked for after the scene is drawn (an overlay may show the scene's counts).
    frontend_.buildUi(uiProvider_ ? uiProvider_() : nullptr, drawList_, stats_);
    backend_->drawUi(drawList_, stats_);
    if (settings_.mode == RenderMode::Window) {
        int w = 0, h = 0;
        window_->drawableSize(w, h);
        backend_->blitToScreen(w, h);
        window_->present();
    } else {
        backend_->flush();
    }
}

// ------------------------------------------------------------------ read back

bool RenderSystem::readPixels(std::vector<uint8_t>& rgba) const {
    if (!ready()) return false;
    window_->makeCurrent();
    return backend_->readPixels(rgba);
}

Color RenderSystem::pixel(int x, int y) const {
    if (!ready() || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::black();
    window_->makeCurrent();
    return backend_->pixel(x, y);
}

// Writes the frame texture as a PNG. It does not draw, so the picture is the one the last render()
// left. False means that there was no frame to read or the file could not be written; both are
// logged.
bool RenderSystem::saveScreenshot(const std::string& path) const {
    std::vector<uint8_t> rgba;
    if (!readPixels(rgba)) {
        log::error("render: [", path, "] no frame to save (the renderer is not running)");
        return false;
    }
    // Screenshots are opaque, whatever alpha the UI blend left behind.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    // GL rows are bottom-up; PNG rows top-down.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png(path.c_str(), width_, height_, 4, rgba.data(), width_ * 4);
    // The flag is global to stb_image_write, so it is put back for other writers.
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        log::error("render: [", path, "] cannot write the screenshot");
        return false;
    }
    return true;
}

}  // namespace engine
