// Window.h in the browser: the page's canvas (#canvas), a WebGL2 context on it, and the
// DOM's touch, mouse, key, resize and visibility events through emscripten's html5.h.
//
// The canvas fills the page (its CSS size); its drawable size is that size times the
// device pixel ratio, capped so a phone's 3x screen does not triple the fill cost. Events
// are queued as they arrive and handed out by pollEvents(), in order, once per frame.
// "Offscreen" has no meaning here: the canvas is always the surface.
#include "platform/core/Log.h"
#include "platform/math/IntCast.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <vector>

namespace engine {

namespace {
constexpr const char* kCanvas = "#canvas";
// Highest device pixel ratio drawn at: past it, pixels are scaled up by the browser.
constexpr double kMaxPixelRatio = 2.0;
}  // namespace

// The canvas, its context and the queued events (Window::Impl, seen by the DOM callbacks).
struct BrowserCanvas {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    int frameWidth = 1, frameHeight = 1;
    double cssWidth = 1, cssHeight = 1;
    int drawWidth = 1, drawHeight = 1;
    std::vector<WindowEvent> queue;
    bool sizeChanged = false;

    ~BrowserCanvas() {
        emscripten_set_touchstart_callback(kCanvas, nullptr, true, nullptr);
        emscripten_set_touchmove_callback(kCanvas, nullptr, true, nullptr);
        emscripten_set_touchend_callback(kCanvas, nullptr, true, nullptr);
        emscripten_set_touchcancel_callback(kCanvas, nullptr, true, nullptr);
        emscripten_set_mousedown_callback(kCanvas, nullptr, true, nullptr);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        emscripten_set_visibilitychange_callback(nullptr, true, nullptr);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        if (context) emscripten_webgl_destroy_context(context);
    }

    // Reads the canvas's CSS size and sets its drawable size to match; true when it changed.
    bool fitCanvas() {
        double w = 0, h = 0;
        emscripten_get_element_css_size(kCanvas, &w, &h);
        const double ratio = std::min(kMaxPixelRatio, std::max(1.0, emscripten_get_device_pixel_ratio()));
        const int dw = std::max(1, engine::mathf::clampCast<int>(std::round(w * ratio)));
        const int dh = std::max(1, engine::mathf::clampCast<int>(std::round(h * ratio)));
        cssWidth = std::max(1.0, w);
        cssHeight = std::max(1.0, h);
        if (dw == drawWidth && dh == drawHeight) return false;
        drawWidth = dw;
        drawHeight = dh;
        emscripten_set_canvas_element_size(kCanvas, dw, dh);
        log::debug("render: the canvas is ", w, " x ", h, " CSS pixels, drawn at ", dw, " x ", dh);
        return true;
    }

    // A position in CSS pixels from the canvas's top-left to frame pixels from its bottom-left.
    Vector2 toFrame(double x, double y) const {
        return {static_cast<float>(x / cssWidth * frameWidth),
                static_cast<float>((cssHeight - y) / cssHeight * frameHeight)};
    }

    void push(WindowEventType type, Vector2 at, int id) {
        WindowEvent e;
        e.type = type;
        e.position = at;
        e.pointerId = id;
        queue.push_back(std::move(e));
    }
};

struct Window::Impl : BrowserCanvas {};

namespace {

// The body is JavaScript, which the formatter would break.
// clang-format off
EM_JS(int, sd_vibrate, (int ms), {
    return typeof navigator !== 'undefined' && navigator.vibrate && navigator.vibrate(ms) ? 1 : 0;
});
// clang-format on

// The DOM's key to the engine's (SDL's) key names: "W", "Space", "Left", "Escape", "F3".
std::string keyName(const EmscriptenKeyboardEvent& e) {
    const std::string code = e.code;
    if (code.size() == 4 && code.compare(0, 3, "Key") == 0) return code.substr(3);
    if (code.size() == 6 && code.compare(0, 5, "Digit") == 0) return code.substr(5);
    if (code.compare(0, 5, "Arrow") == 0) return code.substr(5);
    if (code == "Enter" || code == "NumpadEnter") return "Return";
    if (code == "ShiftLeft") return "Left Shift";
    if (code == "ShiftRight") return "Right Shift";
    if (code == "ControlLeft") return "Left Ctrl";
    if (code == "ControlRight") return "Right Ctrl";
    if (code == "AltLeft") return "Left Alt";
    if (code == "AltRight") return "Right Alt";
    if (code == "BrowserBack") return "AC Back";
    if (!code.empty()) return code;  // "Space", "Escape", "Tab", "Backspace", "F3"
    return e.key;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* w = static_cast<BrowserCanvas*>(user);
    const WindowEventType kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? WindowEventType::PointerDown
                                 : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? WindowEventType::PointerMove
                                                                      : WindowEventType::PointerUp;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        w->push(kind, w->toFrame(t.targetX, t.targetY), static_cast<int>(t.identifier & 0x7fffffff));
    }
    return EM_TRUE;  // no scrolling, zooming or emulated mouse events
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* w = static_cast<BrowserCanvas*>(user);
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const WindowEventType kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN   ? WindowEventType::PointerDown
                                 : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? WindowEventType::PointerMove
                                                                      : WindowEventType::PointerUp;
    w->push(kind, w->toFrame(e->targetX, e->targetY), -1);
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    auto* w = static_cast<BrowserCanvas*>(user);
    WindowEvent ev;
    ev.type = type == EMSCRIPTEN_EVENT_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
    ev.key = keyName(*e);
    ev.repeat = e->repeat != 0;
    w->queue.push_back(std::move(ev));
    // The page keeps its own shortcuts (reload, developer tools); the game's keys do not scroll.
    const std::string& k = w->queue.back().key;
    return k == "Space" || k == "Up" || k == "Down" || k == "Left" || k == "Right" ? EM_TRUE : EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* user) {
    static_cast<BrowserCanvas*>(user)->sizeChanged = true;
    return EM_FALSE;
}

// A hidden tab releases what is held and comes back on the pause menu; a window that lost
// focus releases what is held, as native focus loss does.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    if (e->hidden) {
        WindowEvent ev;
        ev.type = WindowEventType::Hidden;
        static_cast<BrowserCanvas*>(user)->queue.push_back(ev);
    }
    return EM_FALSE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* user) {
    WindowEvent ev;
    ev.type = WindowEventType::FocusLost;
    static_cast<BrowserCanvas*>(user)->queue.push_back(ev);
    return EM_FALSE;
}

}  // namespace

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const WindowSettings& settings) {
    auto impl = std::make_unique<Impl>();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.alpha = EM_FALSE;
    // Page screenshots (the browser tests) read the canvas after the frame was shown.
    attrs.preserveDrawingBuffer = EM_TRUE;
    impl->context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (impl->context <= 0) {
        log::error("render: cannot create a WebGL2 context on the page's canvas (error ",
                   static_cast<int>(impl->context), ")");
        impl->context = 0;
        return nullptr;
    }
    emscripten_webgl_make_context_current(impl->context);
    impl->frameWidth = std::max(1, settings.width);
    impl->frameHeight = std::max(1, settings.height);
    impl->drawWidth = impl->drawHeight = 0;
    impl->fitCanvas();
    // The first poll reports the canvas's size, so the frame follows the page from the start.
    impl->sizeChanged = true;

    BrowserCanvas* p = impl.get();
    emscripten_set_touchstart_callback(kCanvas, p, true, onTouch);
    emscripten_set_touchmove_callback(kCanvas, p, true, onTouch);
    emscripten_set_touchend_callback(kCanvas, p, true, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, p, true, onTouch);
    emscripten_set_mousedown_callback(kCanvas, p, true, onMouse);
    // Moves and releases outside the canvas still belong to a drag that started on it.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, p, true, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, p, true, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, p, true, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, p, true, onKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, p, true, onResize);
    emscripten_set_visibilitychange_callback(p, true, onVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, p, true, onBlur);
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

void Window::makeCurrent() const {
    emscripten_webgl_make_context_current(impl_->context);
}

void Window::drawableSize(int& width, int& height) const {
    width = impl_->drawWidth;
    height = impl_->drawHeight;
}

// The browser shows the canvas once the animation frame's callback returns.
void Window::present() {}

std::string Window::driverName() const {
    return "browser";
}

void Window::setFrameSize(int width, int height) {
    impl_->frameWidth = std::max(1, width);
    impl_->frameHeight = std::max(1, height);
}

bool Window::rumble(float strength, float seconds) {
    // A phone's vibration motor, where the browser has one (no strength control).
    if (strength <= 0.0f || seconds <= 0.0f) return false;
    const int ms = static_cast<int>(std::clamp(seconds, 0.0f, 5.0f) * 1000.0f);
    return sd_vibrate(ms) != 0;
}

bool Window::pollEvents(const EventHandler& handler) {
    if (impl_->sizeChanged) {
        impl_->sizeChanged = false;
        impl_->fitCanvas();
        WindowEvent ev;
        ev.type = WindowEventType::Resized;
        ev.width = impl_->drawWidth;
        ev.height = impl_->drawHeight;
        impl_->queue.insert(impl_->queue.begin(), ev);
    }
    // The handler may resize the frame, which changes how later pointer events scale; the
    // positions were scaled on arrival, so they stay as the player touched them.
    std::vector<WindowEvent> events;
    events.swap(impl_->queue);
    for (const WindowEvent& e : events)
        if (handler) handler(e);
    return true;
}

}  // namespace engine
