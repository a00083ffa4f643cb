// The game window in the browser: the page's canvas with a WebGL 2 context
// made through emscripten's GLFW, and the page's events through its HTML5
// API. The canvas is laid out as the game's 9:16 box inside the page (bars
// of the page's own colour around it) and follows resizes and rotations; its
// drawing buffer is the box in device pixels (at most two per CSS pixel,
// which is sharp on a phone and keeps software GL affordable).
//
// Touches anywhere on the page are fingers: each browser touch identifier
// gets a finger slot from 1 while it is down; the mouse's left button is
// finger 0. Page events arrive between frames and are queued for the next
// one, as the desktop's polled events are.
#include "engine/platform/Window.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Letterbox.h"
#include "engine/render/GlApi.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Canvas.h"

#include <GLFW/glfw3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The page's size in CSS pixels.
// clang-format off
EM_JS(double, PageWidth, (), { return window.innerWidth || 0; });
// clang-format on
// clang-format off
EM_JS(double, PageHeight, (), { return window.innerHeight || 0; });
// clang-format on

// Places the canvas at the box (CSS pixels) with a drawing buffer of
// pixelWidth x pixelHeight.
// clang-format off
EM_JS(void, PlaceCanvas, (double left, double top, double width, double height, int pixelWidth, int pixelHeight), {
    var c = Module['canvas'];
    if (!c) return;
    c.style.position = 'absolute';
    c.style.left = left + 'px';
    c.style.top = top + 'px';
    c.style.width = width + 'px';
    c.style.height = height + 'px';
    if (c.width != pixelWidth) c.width = pixelWidth;
    if (c.height != pixelHeight) c.height = pixelHeight;
});
// clang-format on

constexpr double kMaxPixelRatio = 2.0;

// One page, one window: what the page's callbacks need between frames.
struct PageState {
    Window* window = nullptr;
    Letterbox box;           // CSS pixels, top-left origin
    float pixelsPerCss = 1;  // drawing buffer pixels per CSS pixel
    bool layoutWanted = true;
};
PageState gPage;

GLFWwindow* W(void* p) {
    return static_cast<GLFWwindow*>(p);
}

}  // namespace

// Handlers of the page's events; friends in spirit, reached through gPage.
struct WebWindowEvents {
    static Vector2 ToPixels(double clientX, double clientY) {
        Vector2 local = gPage.box.ToBox({static_cast<float>(clientX), static_cast<float>(clientY)});
        // Bottom-left origin, drawing buffer pixels.
        return {local.x * gPage.pixelsPerCss, (gPage.box.height - local.y) * gPage.pixelsPerCss};
    }

    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void*) {
        Window* w = gPage.window;
        if (!w) return EM_FALSE;
        TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchPhase::Began
                           : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::Moved
                           : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchPhase::Ended
                                                                : TouchPhase::Canceled;
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            int slot = w->FingerSlot(static_cast<int64_t>(t.identifier));
            if (slot < 0) continue;  // more fingers than the game tracks
            Input::InjectTouch(slot, phase, ToPixels(t.clientX, t.clientY));
            if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) w->fingerUsed_[slot] = false;
        }
        // Handled: no scrolling, zooming or mouse events made up from the touch.
        return EM_TRUE;
    }

    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void*) {
        if (!gPage.window) return EM_FALSE;
        Vector2 p = ToPixels(e->clientX, e->clientY);
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
            case EMSCRIPTEN_EVENT_MOUSEUP: {
                bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
                if (e->button == 0)
                    Input::InjectTouch(0, down ? TouchPhase::Began : TouchPhase::Ended, p);
                else if (e->button == 2)
                    Input::InjectMouseButton(1, down);
                else if (e->button == 1)
                    Input::InjectMouseButton(2, down);
                break;
            }
            case EMSCRIPTEN_EVENT_MOUSEMOVE:
                if (e->buttons & 1)
                    Input::InjectTouch(0, TouchPhase::Moved, p);
                else
                    Input::InjectMousePosition(p);
                break;
            default:
                break;
        }
        return EM_TRUE;
    }

    static EM_BOOL Resize(int, const EmscriptenUiEvent*, void*) {
        gPage.layoutWanted = true;
        return EM_FALSE;
    }

    static EM_BOOL Orientation(int, const EmscriptenOrientationChangeEvent*, void*) {
        gPage.layoutWanted = true;
        return EM_FALSE;
    }

    // A hidden page is an application sent to the background: no focus, paused.
    static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
        Application::SetFocus(!e->hidden);
        Application::SetPaused(e->hidden != 0);
        return EM_FALSE;
    }

    static EM_BOOL Focus(int type, const EmscriptenFocusEvent*, void*) {
        Application::SetFocus(type == EMSCRIPTEN_EVENT_FOCUS);
        return EM_FALSE;
    }

    static void Listen() {
        const char* doc = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
        emscripten_set_touchstart_callback(doc, nullptr, EM_TRUE, Touch);
        emscripten_set_touchmove_callback(doc, nullptr, EM_TRUE, Touch);
        emscripten_set_touchend_callback(doc, nullptr, EM_TRUE, Touch);
        emscripten_set_touchcancel_callback(doc, nullptr, EM_TRUE, Touch);
        emscripten_set_mousedown_callback(doc, nullptr, EM_TRUE, Mouse);
        emscripten_set_mouseup_callback(doc, nullptr, EM_TRUE, Mouse);
        emscripten_set_mousemove_callback(doc, nullptr, EM_TRUE, Mouse);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, Resize);
        emscripten_set_orientationchange_callback(nullptr, EM_FALSE, Orientation);
        emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, Visibility);
        emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, Focus);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, Focus);
    }

    static void Unlisten() {
        const char* doc = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
        emscripten_set_touchstart_callback(doc, nullptr, EM_TRUE, nullptr);
        emscripten_set_touchmove_callback(doc, nullptr, EM_TRUE, nullptr);
        emscripten_set_touchend_callback(doc, nullptr, EM_TRUE, nullptr);
        emscripten_set_touchcancel_callback(doc, nullptr, EM_TRUE, nullptr);
        emscripten_set_mousedown_callback(doc, nullptr, EM_TRUE, nullptr);
        emscripten_set_mouseup_callback(doc, nullptr, EM_TRUE, nullptr);
        emscripten_set_mousemove_callback(doc, nullptr, EM_TRUE, nullptr);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
        emscripten_set_orientationchange_callback(nullptr, EM_FALSE, nullptr);
        emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
        emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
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
    gPage.layoutWanted = true;
    self->UpdateDrawableSize();
    WebWindowEvents::Listen();
    Log::Info("canvas {}x{} pixels, GL: {}", self->pixelWidth_, self->pixelHeight_, self->glName_);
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
    WebWindowEvents::Unlisten();
    if (gPage.window == this) gPage.window = nullptr;
    renderer_.reset();
    glfwDestroyWindow(W(window_));
    glfwTerminate();
    window_ = context_ = nullptr;  // GLFW owns the page's one context
    Canvas::SetScreenSize(kReferenceResolution);
}

void Window::UpdateDrawableSize() {
    double cssW = PageWidth(), cssH = PageHeight();
    Letterbox box = Letterbox::Fit(static_cast<float>(cssW), static_cast<float>(cssH));
    if (box.width < 1 || box.height < 1) box = {0, 0, 9, 16};  // a page with no size yet
    double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
    pixelWidth_ = std::max(1, static_cast<int>(std::lround(box.width * ratio)));
    pixelHeight_ = std::max(1, static_cast<int>(std::lround(box.height * ratio)));
    windowWidth_ = static_cast<int>(std::lround(box.width));
    windowHeight_ = static_cast<int>(std::lround(box.height));
    gPage.box = box;
    gPage.pixelsPerCss = static_cast<float>(pixelWidth_) / box.width;
    gPage.layoutWanted = false;
    PlaceCanvas(box.x, box.y, box.width, box.height, pixelWidth_, pixelHeight_);
    // The UI lays out against the real screen.
    Canvas::SetScreenSize({static_cast<float>(pixelWidth_), static_cast<float>(pixelHeight_)});
}

Vector2 Window::ToPixels(int x, int y) const {
    return WebWindowEvents::ToPixels(x, y);
}

int Window::FingerSlot(int64_t touchId) {
    for (int i = 1; i < Input::kMaxTouches; ++i)
        if (fingerUsed_[i] && fingers_[i] == touchId) return i;
    for (int i = 1; i < Input::kMaxTouches; ++i)
        if (!fingerUsed_[i]) {
            fingerUsed_[i] = true;
            fingers_[i] = touchId;
            return i;
        }
    return -1;
}

void Window::Poll() {
    if (closed_) return;
    // Events came in between frames and are queued already; a resize or a
    // turn of the phone lays the canvas out again before this frame draws.
    if (gPage.layoutWanted) UpdateDrawableSize();
}

void Window::Render() {
    if (closed_) return;
    renderer_->RenderFrame(pixelWidth_, pixelHeight_);
    if (!screenshotPath_.empty()) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        screenshotError_.clear();
        if (!renderer_->ReadPixels(rgba, &w, &h))
            screenshotError_ = "nothing rendered yet";
        else if (ImageFile::WritePng(screenshotPath_, w, h, rgba, &screenshotError_))
            Log::Info("screenshot written: {} ({}x{})", screenshotPath_, w, h);
        screenshotWritten_ = screenshotError_.empty();
        if (!screenshotWritten_)
            Log::Error("screenshot \"{}\" failed: {}", screenshotPath_, screenshotError_);
        screenshotPath_.clear();
    }
    // The browser shows the frame when this animation frame's callback returns.
}

void Window::ReadLastFrame(std::vector<uint8_t>& rgba) const {
    if (renderer_) renderer_->ReadPixels(rgba, nullptr, nullptr);
}

}  // namespace engine
