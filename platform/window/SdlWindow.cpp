// Window.h on SDL2: a window or SDL's offscreen video driver (EGL, no X server),
// an OpenGL 3.3 core context, and SDL's event queue.
#include "platform/core/Log.h"
#include "platform/math/IntCast.h"
#include "platform/window/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int frameWidth = 1, frameHeight = 1;

    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }
};

namespace {
// The one game controller that steers (the first connected), for the whole process.
SDL_GameController* gPad = nullptr;

// SDL's own key names ("W", "Space", "Left"), as the input module names keys.
std::string keyName(SDL_Keycode k) {
    return SDL_GetKeyName(k);
}

// "Pad A", "Pad Start", "Pad Dpup": SDL's button name with its first letter in capitals.
std::string padButtonName(Uint8 button) {
    const char* raw = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    std::string name = raw ? raw : "?";
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return "Pad " + name;
}

float axisValue(Sint16 v) {
    return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
}

bool startVideo(bool offscreen) {
    // Offscreen frames need no X server: SDL's offscreen driver gives an EGL context.
    // An explicit SDL_VIDEODRIVER (e.g. x11 under Xvfb) is respected.
    if (offscreen && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SDL video and the GL driver stay loaded for the rest of the process once started:
    // reloading Mesa for every world is slow, and an unloaded driver's allocations
    // would show up as leaks of an unknown module.
    static bool videoStarted = false;
    if (videoStarted) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error("render: cannot start SDL video (", SDL_GetError(),
                   "); set SDL_VIDEODRIVER=offscreen for no display");
        return false;
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        log::error("render: cannot load OpenGL (", SDL_GetError(), ")");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    videoStarted = true;
    // Game controllers steer like the touch joystick; without the subsystem the game runs on.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log::debug("render: no game controller support (", SDL_GetError(), ")");
    return true;
}
}  // namespace

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const WindowSettings& settings) {
    if (!startVideo(settings.offscreen)) return nullptr;
    auto impl = std::make_unique<Impl>();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.offscreen) flags |= SDL_WINDOW_HIDDEN;
    if (!settings.offscreen && settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(1, settings.width), std::max(1, settings.height), flags);
    if (!impl->window) {
        log::error("render: cannot open a ", settings.width, "x", settings.height, " window (",
                   SDL_GetError(), ")");
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        log::error("render: cannot create an OpenGL 3.3 core context (", SDL_GetError(), ")");
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    if (!settings.offscreen) SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    impl->frameWidth = std::max(1, settings.width);
    impl->frameHeight = std::max(1, settings.height);
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

void Window::makeCurrent() const {
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
}

void Window::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(impl_->window, &width, &height);
}

void Window::present() {
    SDL_GL_SwapWindow(impl_->window);
}

std::string Window::driverName() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "?";
}

void Window::setFrameSize(int width, int height) {
    impl_->frameWidth = std::max(1, width);
    impl_->frameHeight = std::max(1, height);
}

bool Window::rumble(float strength, float seconds) {
    if (!gPad) return false;
    const auto level = engine::mathf::clampCast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
    const auto ms = engine::mathf::clampCast<Uint32>(std::clamp(seconds, 0.0f, 5.0f) * 1000.0f);
    return SDL_GameControllerRumble(gPad, level, level, ms) == 0;
}

bool Window::pollEvents(const EventHandler& handler) {
    bool open = true;
    SDL_Event e;
    int winW = 1, winH = 1;
    SDL_GetWindowSize(impl_->window, &winW, &winH);
    // Window coordinates (top-left origin, points) to frame pixels with the origin bottom-left.
    const float sx = static_cast<float>(impl_->frameWidth) / static_cast<float>(std::max(1, winW));
    const float sy = static_cast<float>(impl_->frameHeight) / static_cast<float>(std::max(1, winH));
    auto emit = [&](const WindowEvent& ev) {
        if (handler) handler(ev);
    };
    while (SDL_PollEvent(&e)) {
        WindowEvent ev;
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                ev.type = WindowEventType::Quit;
                emit(ev);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                ev.type =
                    e.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::PointerDown : WindowEventType::PointerUp;
                ev.position = {static_cast<float>(e.button.x) * sx,
                               static_cast<float>(winH - e.button.y) * sy};
                emit(ev);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                ev.type = WindowEventType::PointerMove;
                ev.position = {static_cast<float>(e.motion.x) * sx,
                               static_cast<float>(winH - e.motion.y) * sy};
                emit(ev);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                ev.type = e.type == SDL_FINGERDOWN ? WindowEventType::PointerDown
                          : e.type == SDL_FINGERUP ? WindowEventType::PointerUp
                                                   : WindowEventType::PointerMove;
                ev.pointerId = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
                ev.position = {e.tfinger.x * static_cast<float>(impl_->frameWidth),
                               (1.0f - e.tfinger.y) * static_cast<float>(impl_->frameHeight)};
                emit(ev);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                ev.type = e.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
                ev.key = keyName(e.key.keysym.sym);
                ev.repeat = e.key.repeat != 0;
                emit(ev);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (!gPad) {
                    gPad = SDL_GameControllerOpen(e.cdevice.which);
                    if (gPad)
                        log::info("input: game controller \"", SDL_GameControllerName(gPad), "\" steers");
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (gPad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gPad)) == e.cdevice.which) {
                    SDL_GameControllerClose(gPad);
                    gPad = nullptr;
                    ev.type = WindowEventType::StickMoved;
                    emit(ev);  // a stick that is gone is centred
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (gPad && (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                             e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
                    ev.type = WindowEventType::StickMoved;
                    // SDL's y grows downwards; the engine's grows upwards.
                    ev.position = {axisValue(SDL_GameControllerGetAxis(gPad, SDL_CONTROLLER_AXIS_LEFTX)),
                                   -axisValue(SDL_GameControllerGetAxis(gPad, SDL_CONTROLLER_AXIS_LEFTY))};
                    emit(ev);
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                ev.type =
                    e.type == SDL_CONTROLLERBUTTONDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
                ev.key = padButtonName(e.cbutton.button);
                emit(ev);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    ev.type = WindowEventType::FocusLost;
                    emit(ev);
                } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                           e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    ev.type = WindowEventType::Hidden;
                    emit(ev);
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    ev.type = WindowEventType::Resized;
                    drawableSize(ev.width, ev.height);
                    emit(ev);
                }
                break;
            default:
                break;
        }
    }
    return open;
}

}  // namespace engine
