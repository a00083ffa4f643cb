// The game window in the browser: the page's canvas with a WebGL 2 context
// made through emscripten's GLFW, and the page's events through its HTML5
// API. The canvas fills the page and follows resizes and rotations; its
// drawing buffer is the page in device pixels (at most two per CSS pixel,
// sharp on a phone and affordable for software GL). As on the desktop, the
// game keeps its 9:16 portrait in the largest centred rectangle (Letterbox),
// black bars around it.
//
// Page events feed the shared finger mapping: each browser touch identifier
// is a finger of its own from 1, the mouse's left button is finger 0, the
// space bar finger 9. They arrive between frames and take effect in the
// next one, as the desktop's polled events do. A hidden page counts as a
// minimised window: unfocused and paused.
#include "engine/host/Window.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/host/FocusMapping.h"
#include "engine/host/web/WebFrameTime.h"
#include "engine/render/GlApi.h"
#include "engine/ui/Canvas.h"

#include <GLFW/glfw3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// clang-format off
// The page's size in CSS pixels.
EM_JS(int, PageWidth, (), { return Math.floor(window.innerWidth || 0); });
EM_JS(int, PageHeight, (), { return Math.floor(window.innerHeight || 0); });
EM_JS(int, PageHasFocus, (), { return document.hasFocus() ? 1 : 0; });

// The canvas covers the page (CSS pixels) with a drawing buffer of
// pixelWidth x pixelHeight.
EM_JS(void, PlaceCanvas, (int width, int height, int pixelWidth, int pixelHeight), {
    var c = Module["canvas"];
    if (!c) return;
    c.style.position = "absolute";
    c.style.left = "0px";
    c.style.top = "0px";
    c.style.width = width + "px";
    c.style.height = height + "px";
    if (c.width != pixelWidth) c.width = pixelWidth;
    if (c.height != pixelHeight) c.height = pixelHeight;
});
// The page's safe-area insets in CSS pixels (0 top, 1 right, 2 bottom,
// 3 left), read from the probe the page styles with env(safe-area-inset-*).
EM_JS(double, PageSafeInset, (int side), {
    var probe = document.getElementById("safe-area");
    if (!probe) return 0;
    var style = getComputedStyle(probe);
    var v = parseFloat([style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft][side]);
    return isFinite(v) && v > 0 ? v : 0;
});
// clang-format on

constexpr double kMaxPixelRatio = 2.0;

// One page, one window: what the page's callbacks reach between frames.
struct PageState {
    Window* window = nullptr;
    bool layoutWanted = true;
    double drawMs = 0;
    bool drawing = true;
    Vector2 safeLow{0, 0}, safeHigh{0, 0};  ///< the insets the UI was last given
};
PageState gPage;

GLFWwindow* W(void* p) {
    return static_cast<GLFWwindow*>(p);
}

}  // namespace

// Handlers of the page's events.
struct WebWindowEvents {
    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void*) {
        Window* w = gPage.window;
        if (!w) return EM_FALSE;
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            Vector2 p = w->ToPixels(static_cast<int>(t.clientX), static_cast<int>(t.clientY));
            int64_t id = static_cast<int64_t>(t.identifier);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
                w->fingers_.TouchDown(id, p);
            else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
                w->fingers_.TouchMotion(id, p);
            else if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL)
                w->fingers_.TouchCancel(id);  // taken by the system, as a lost focus takes it
            else
                w->fingers_.TouchUp(id, p);
        }
        // Handled: no scrolling, zooming or mouse events made up from the touch.
        // A cancel cannot be refused, and the browser says so when asked.
        return type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? EM_FALSE : EM_TRUE;
    }

    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void*) {
        Window* w = gPage.window;
        if (!w) return EM_FALSE;
        Vector2 p = w->ToPixels(static_cast<int>(e->clientX), static_cast<int>(e->clientY));
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
            case EMSCRIPTEN_EVENT_MOUSEUP: {
                bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
                if (e->button == 0)
                    w->fingers_.MouseButton(down, p);
                else if (e->button == 2)
                    Input::InjectMouseButton(1, down);
                else if (e->button == 1)
                    Input::InjectMouseButton(2, down);
                break;
            }
            case EMSCRIPTEN_EVENT_MOUSEMOVE:
                w->fingers_.MouseMotion(p);
                break;
            default:
                break;
        }
        return EM_TRUE;
    }

    static EM_BOOL Key(int type, const EmscriptenKeyboardEvent* e, void*) {
        Window* w = gPage.window;
        if (!w || std::strcmp(e->code, "Space") != 0) return EM_FALSE;
        w->fingers_.SpaceBar(type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat != 0);
        return EM_TRUE;  // the page does not scroll
    }

    static EM_BOOL Resize(int, const EmscriptenUiEvent*, void*) {
        gPage.layoutWanted = true;
        return EM_FALSE;
    }

    static EM_BOOL Orientation(int, const EmscriptenOrientationChangeEvent*, void*) {
        gPage.layoutWanted = true;
        return EM_FALSE;
    }

    static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
        Window* w = gPage.window;
        if (!w) return EM_FALSE;
        w->minimized_ = e->hidden != 0;
        FocusMapping::Apply(e->hidden ? WindowChange::Minimized : WindowChange::Restored, PageHasFocus() != 0,
                            &w->fingers_);
        return EM_FALSE;
    }

    static EM_BOOL Focus(int type, const EmscriptenFocusEvent*, void*) {
        Window* w = gPage.window;
        if (!w) return EM_FALSE;
        bool gained = type == EMSCRIPTEN_EVENT_FOCUS;
        FocusMapping::Apply(gained ? WindowChange::FocusGained : WindowChange::FocusLost, gained,
                            &w->fingers_);
        return EM_FALSE;
    }

    static int FingersDown() {
        Window* w = gPage.window;
        return w ? w->fingers_.DownCount() : 0;
    }

    // `on` false removes every handler again.
    static void Listen(bool on) {
        const char* doc = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
        const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
        emscripten_set_touchstart_callback(doc, nullptr, EM_TRUE, on ? Touch : nullptr);
        emscripten_set_touchmove_callback(doc, nullptr, EM_TRUE, on ? Touch : nullptr);
        emscripten_set_touchend_callback(doc, nullptr, EM_TRUE, on ? Touch : nullptr);
        emscripten_set_touchcancel_callback(doc, nullptr, EM_TRUE, on ? Touch : nullptr);
        emscripten_set_mousedown_callback(doc, nullptr, EM_TRUE, on ? Mouse : nullptr);
        emscripten_set_mouseup_callback(doc, nullptr, EM_TRUE, on ? Mouse : nullptr);
        emscripten_set_mousemove_callback(doc, nullptr, EM_TRUE, on ? Mouse : nullptr);
        emscripten_set_keydown_callback(win, nullptr, EM_TRUE, on ? Key : nullptr);
        emscripten_set_keyup_callback(win, nullptr, EM_TRUE, on ? Key : nullptr);
        emscripten_set_resize_callback(win, nullptr, EM_FALSE, on ? Resize : nullptr);
        emscripten_set_orientationchange_callback(nullptr, EM_FALSE, on ? Orientation : nullptr);
        emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, on ? Visibility : nullptr);
        emscripten_set_focus_callback(win, nullptr, EM_FALSE, on ? Focus : nullptr);
        emscripten_set_blur_callback(win, nullptr, EM_FALSE, on ? Focus : nullptr);
    }
};

Window* Window::Open(Engine& engine, const WindowOptions& options, std::string* error) {
    if (gPage.window) {
        if (error) *error = "the page has one canvas, and it is in use";
        return nullptr;
    }
    if (!glfwInit()) {
        if (error) *error = "GLFW did not start";
        return nullptr;
    }
    // WebGL 2 without its own depth, stencil, alpha or multisampling: the
    // renderer draws into a target of its own and copies it over, which a
    // multisampled page buffer would refuse.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_ALPHA_BITS, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHint(GLFW_SAMPLES, 0);
    int w = options.width > 0 ? options.width : 540, h = options.height > 0 ? options.height : 960;
    GLFWwindow* gw = glfwCreateWindow(w, h, options.title.c_str(), nullptr, nullptr);
    if (!gw) {
        if (error) *error = "this browser gives the page no WebGL 2 context";
        glfwTerminate();
        return nullptr;
    }
    glfwMakeContextCurrent(gw);
    const GLubyte* name = glGetString(GL_RENDERER);
    std::string glName = name ? reinterpret_cast<const char*>(name) : "unknown";
    auto renderer = std::make_unique<Renderer>();
    std::string why;
    if (!renderer->Init(&why)) {
        if (error) *error = "renderer (" + glName + "): " + why;
        renderer.reset();
        glfwDestroyWindow(gw);
        glfwTerminate();
        return nullptr;
    }
    Window* self = engine.AddModule<Window>(PassKey{}, gw, nullptr, std::move(renderer), glName);
    gPage.window = self;
    self->vsyncOn_ = true;  // animation frames follow the display
    self->UpdateDrawableSize();
    WebWindowEvents::Listen(true);
    Log::Info("canvas {}x{} pixels, game {}x{}, GL: {}", self->pixelWidth_, self->pixelHeight_,
              self->view_.width, self->view_.height, self->glName_);
    return self;
}

Window::Window(PassKey, void* window, void* context, std::unique_ptr<Renderer> renderer, std::string glName)
    : window_(window), context_(context), renderer_(std::move(renderer)), glName_(std::move(glName)) {}

Window::~Window() {
    Shutdown();
}

void Window::Shutdown() {
    if (closed_ || !window_) return;
    closed_ = true;
    WebWindowEvents::Listen(false);
    if (gPage.window == this) gPage.window = nullptr;
    renderer_.reset();
    glfwDestroyWindow(W(window_));
    glfwTerminate();
    window_ = context_ = nullptr;  // GLFW owns the page's one context
    Canvas::SetScreenSize(kReferenceResolution);
    Canvas::SetSafeInsets({0, 0}, {0, 0});
}

void Window::UpdateDrawableSize() {
    gPage.layoutWanted = false;
    int cssWidth = PageWidth(), cssHeight = PageHeight();
    if (cssWidth <= 0 || cssHeight <= 0) return;  // a page with no size yet keeps the last layout
    double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
    windowWidth_ = cssWidth;
    windowHeight_ = cssHeight;
    pixelWidth_ = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    pixelHeight_ = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    PlaceCanvas(cssWidth, cssHeight, pixelWidth_, pixelHeight_);
    // A phone's screen is filled, however tall it is (up to 9:20).
    Letterbox::Rect view = Letterbox::FitTall(pixelWidth_, pixelHeight_);
    if (view.Empty()) return;
    ApplyView(view);
    // A notch or rounded corners: the scene still fills the view, the UI keeps
    // inside. Insets reach into the game only past the bars around it.
    auto into = [&](int side, int barPixels) {
        return static_cast<float>(std::max(0.0, PageSafeInset(side) * ratio - barPixels));
    };
    Vector2 low{into(3, view.x), into(2, view.y)};
    Vector2 high{into(1, pixelWidth_ - view.x - view.width), into(0, pixelHeight_ - view.y - view.height)};
    Canvas::SetSafeInsets(low, high);
    if (low != gPage.safeLow || high != gPage.safeHigh) {
        Log::Info("safe area: insets {}, {} (left, bottom) and {}, {} (right, top) pixels", low.x, low.y, high.x,
                  high.y);
    }
    gPage.safeLow = low;
    gPage.safeHigh = high;
}

bool Window::IsFullscreen() const {
    EmscriptenFullscreenChangeEvent status{};
    return emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.isFullscreen;
}

void Window::ToggleFullscreen() {
    if (closed_) return;
    // Browsers allow it from a gesture only; asked at another time it waits for the next one.
    if (IsFullscreen())
        emscripten_exit_fullscreen();
    else
        emscripten_request_fullscreen("#canvas", EM_TRUE);
    gPage.layoutWanted = true;
}

void Window::Poll() {
    if (closed_) return;
    // Events came in between frames and are queued already; a resize or a
    // turn of the phone lays the canvas out again before this frame draws.
    if (gPage.layoutWanted) UpdateDrawableSize();
}

void Window::Render() {
    if (closed_) return;
    if (!gPage.drawing) {
        gPage.drawMs = 0;
        return;
    }
    double start = emscripten_get_now();
    renderer_->RenderFrame(view_.width, view_.height);
    gPage.drawMs = emscripten_get_now() - start;
    WriteRequestedScreenshot();
    // The browser shows the frame when this animation frame's callback returns.
}

// For the page's test: the fingers the page holds down, and those the game's
// input counts as held (it follows the page a frame later).
extern "C" EMSCRIPTEN_KEEPALIVE int curlwood_fingers_down() {
    return WebWindowEvents::FingersDown();
}
extern "C" EMSCRIPTEN_KEEPALIVE int curlwood_touches_held() {
    int held = 0;
    for (int i = 0; i < Input::TouchCount(); ++i) {
        TouchPhase phase = Input::GetTouch(i).phase;
        held += phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
    }
    return held;
}

double web::LastDrawMs() {
    return gPage.drawMs;
}

void web::SetDrawing(bool on) {
    gPage.drawing = on;
}

}  // namespace engine
