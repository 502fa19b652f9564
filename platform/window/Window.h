// The window module: a visible window or an offscreen surface, the OpenGL context
// the renderer draws with, and the event pump that turns the platform's pointer, key,
// controller and window events into WindowEvents. The render system owns one.
//
// This header is the seam between the engine and a platform: exactly one .cpp that
// defines Window is linked (SdlWindow.cpp natively; a browser build brings its own).
// Contract for an implementation:
// - open() leaves a context current on which the GL backend runs: OpenGL 3.3 core
//   natively, OpenGL ES 3.0 (WebGL2) in a browser.
// - pollEvents() reports positions in frame pixels (the size last given with
//   setFrameSize), origin bottom-left; Resized carries the new drawable size.
#pragma once

#include "platform/window/WindowEvent.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

struct WindowSettings {
    bool offscreen = true;  // no visible window; frames are only read back
    int width = 540;
    int height = 960;
    std::string title = "Scrapdash";
    bool resizable = true;
    bool vsync = true;  // visible windows
};

class Window {
  public:
    // Opens the window and makes its GL context current. On failure logs "render: ..."
    // with the reason and returns null.
    static std::unique_ptr<Window> open(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void makeCurrent() const;
    // The default framebuffer's size in pixels (may differ from the window's size in points).
    void drawableSize(int& width, int& height) const;
    // Shows the default framebuffer (swaps a visible window's buffers).
    void present();
    // The platform's name for its video driver ("x11", "offscreen", "browser", ...).
    std::string driverName() const;

    // The frame the renderer draws; pointer positions are scaled to it.
    void setFrameSize(int width, int height);
    // Delivers pending events to the handler in arrival order; false once the window
    // was asked to close.
    using EventHandler = std::function<void(const WindowEvent&)>;
    bool pollEvents(const EventHandler& handler);

    // Rumbles the connected game controller (strength 0..1 for 'seconds'); false without one.
    // Process-wide, like the controller itself, so a haptics backend may call it at any time.
    static bool rumble(float strength, float seconds);

  private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
