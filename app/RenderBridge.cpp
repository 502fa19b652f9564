#include "app/RenderBridge.h"

#include "app/FrameProfile.h"
#include "app/StatsOverlay.h"
#include "platform/core/World.h"
#include "platform/feedback/Haptics.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <memory>

namespace app {

// Drawn frames get here through uiDrawList. A headless frame that is not drawn never asks for that
// list, so the run loop calls this itself to keep the UI's size and projection current.
void syncUiView(engine::World& world) {
    auto* rs = world.findSystem<engine::RenderSystem>();
    auto& ui = world.system<engine::UiSystem>();
    if (rs) {
        ui.setScreenSize({static_cast<float>(rs->width()), static_cast<float>(rs->height())});
        if (engine::Camera* cam = rs->currentCamera()) {
            // A height of 0 is replaced by 1 so the division holds. At 540 by 960 the aspect is
            // 0.5625.
            float aspect =
                static_cast<float>(rs->width()) / static_cast<float>(rs->height() > 0 ? rs->height() : 1);
            ui.setViewProjection(cam->projectionMatrix(aspect) * cam->viewMatrix());
        } else {
            // With no camera, the projection set for an earlier one must not stay in use.
            ui.clearViewProjection();
        }
    }
}

namespace {

// The UI is drawn over the scene: the renderer asks for the frame's draw list,
// after telling the UI the frame size and the view's projection (world-space canvases).
const engine::UiDrawList* uiDrawList(engine::World& world, StatsOverlay& overlay) {
    syncUiView(world);
    auto* rs = world.findSystem<engine::RenderSystem>();
    auto& ui = world.system<engine::UiSystem>();
    // F3 shows the frame's render counts over the game.
    if (world.system<engine::Input>().keyWentDown("F3")) overlay.toggle();
    // While the readout is hidden the UI's own list is passed on without a copy. Either way the
    // pointer refers to a list that outlives this call, held by the UI or by the overlay.
    if (!rs || !overlay.shown()) return &ui.drawList();
    return &overlay.compose(ui, rs->stats());
}

// Window events become input: the same calls the headless runner's scripts make.
void deliver(engine::World& world, const engine::WindowEvent& e) {
    engine::Input& in = world.system<engine::Input>();
    const int id = e.pointerId < 0 ? engine::Input::kMouse : e.pointerId;
    switch (e.type) {
        case engine::WindowEventType::PointerDown:
            in.pointerDown(e.position, id);
            break;
        case engine::WindowEventType::PointerMove:
            in.pointerMove(e.position, id);
            break;
        case engine::WindowEventType::PointerUp:
            in.pointerUp(e.position, id);
            break;
        case engine::WindowEventType::KeyDown:
            if (!e.repeat) in.keyDown(e.key);
            break;
        case engine::WindowEventType::KeyUp:
            in.keyUp(e.key);
            break;
        case engine::WindowEventType::FocusLost:
            in.releaseAll();
            break;
        case engine::WindowEventType::Hidden:
            in.releaseAll();
            in.windowHidden();
            break;
        case engine::WindowEventType::Resized:
            world.system<engine::UiSystem>().setScreenSize(
                {static_cast<float>(e.width), static_cast<float>(e.height)});
            break;
        case engine::WindowEventType::StickMoved:
            in.stickMove(e.position);
            break;
        case engine::WindowEventType::Quit:
            break;
    }
}

}  // namespace

bool startRenderer(engine::World& world, bool window, int width, int height, bool classicShadows,
                   std::string& error) {
    auto& rs = world.system<engine::RenderSystem>();
    engine::RenderSettings s;
    if (classicShadows) s.classicShadows();
    s.mode = window ? engine::RenderMode::Window : engine::RenderMode::Offscreen;
    s.width = width > 0 ? width : 540;
    s.height = height > 0 ? height : 960;
    if (!rs.init(s)) {
        error = window ? "cannot open the game window (no display? try --headless, or xvfb-run)"
                       : "cannot start offscreen rendering (no OpenGL 3.3 context)";
        return false;
    }
    world.system<engine::UiSystem>().setScreenSize(
        {static_cast<float>(rs.width()), static_cast<float>(rs.height())});
    rs.setUiProvider(
        [&world, overlay = std::make_shared<StatsOverlay>()] { return uiDrawList(world, *overlay); });
    rs.setEventHandler([&world](const engine::WindowEvent& e) { deliver(world, e); });
    // Haptic presets reach a game controller's rumble (the strongest pulse, for the whole pattern).
    engine::Haptics::setDeviceBackend([](engine::HapticPreset, const engine::HapticPattern& p) {
        float strength = 0.0f, seconds = 0.0f;
        for (const auto& pulse : p.pulses) {
            strength = std::max(strength, pulse.strength);
            seconds += pulse.seconds + pulse.gap;
        }
        engine::Window::rumble(strength, seconds);
    });
    return true;
}

bool saveScreenshot(engine::World& world, const std::string& file, std::string& error) {
    auto* rs = world.findSystem<engine::RenderSystem>();
    if (!rs || !rs->ready()) {
        error = "no frame to save for \"" + file + "\": the renderer is not running";
        return false;
    }
    if (!rs->saveScreenshot(file)) {
        error = "cannot write the screenshot \"" + file + "\"";
        return false;
    }
    return true;
}

void setDrawing(engine::World& world, bool on) {
    if (auto* rs = world.findSystem<engine::RenderSystem>()) rs->setDrawing(on);
}

// On false the sample is left as it was, so its rendered flag is not set here.
bool readRenderStats(engine::World& world, FrameSample& sample) {
    auto* rs = world.findSystem<engine::RenderSystem>();
    if (!rs || !rs->ready()) return false;
    const engine::RenderStats& st = rs->stats();
    sample.rendered = true;
    sample.drawCalls = st.drawCalls;
    sample.triangles = st.triangles;
    sample.shadowTriangles = st.shadowTriangles;
    sample.stateChanges = st.stateChanges;
    return true;
}

bool pumpWindow(engine::World& world) {
    auto* rs = world.findSystem<engine::RenderSystem>();
    // A missing or unready renderer ends the window loop just as a closed window does.
    return rs && rs->ready() && rs->pollEvents();
}

}  // namespace app
