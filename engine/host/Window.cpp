#include "engine/host/Window.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/host/FocusMapping.h"
#include "engine/platform/InputRecording.h"
#include "engine/ui/Canvas.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstddef>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
// SDL's X11 path opens a D-Bus connection (screensaver, input methods) that
// libdbus never frees; that is the library's, not ours, so leak checks skip it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

namespace engine {

namespace {
SDL_Window* W(void* p) {
    return static_cast<SDL_Window*>(p);
}

bool InitVideo(std::string* error) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // Touches are fingers of their own; synthesised mouse events would double them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // Pick the driver from what the environment offers instead of letting SDL
    // probe each one (a failed probe loads and drops client libraries). With
    // no display at all, SDL's offscreen driver renders through EGL, which
    // Mesa's software GL serves without X.
    auto set = [](const char* name) { return name && *name; };
    if (!set(std::getenv("SDL_VIDEODRIVER")) && !set(std::getenv("WAYLAND_DISPLAY"))) {
        bool x11 = set(std::getenv("DISPLAY"));
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "offscreen");
        if (!x11) Log::Info("no display; rendering offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
        // Hold the GL library for the whole run: SDL would unload the driver
        // with the last window, and reloading it per window is slow and
        // leaves the driver's own allocations stranded.
        if (SDL_GL_LoadLibrary(nullptr) != 0) Log::Warning("GL library: {}", SDL_GetError());
        return true;
    }
    if (error) *error = std::string("no video device: ") + SDL_GetError();
    return false;
}
}  // namespace

Window* Window::Open(Engine& engine, const WindowOptions& options, std::string* error) {
    if (!InitVideo(error)) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    int w = options.width > 0 ? options.width : 540, h = options.height > 0 ? options.height : 960;
    SDL_Window* sw =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!sw) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(sw);
    if (!ctx) {
        if (error) *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(sw);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(sw, ctx);
    bool vsyncOn = false;
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) == 0)
        vsyncOn = options.vsync;
    else if (options.vsync)
        Log::Info("vsync is not available here ({}); frames run as fast as they draw", SDL_GetError());
    const GLubyte* name = glGetString(GL_RENDERER);
    std::string glName = name ? reinterpret_cast<const char*>(name) : "unknown";
    auto renderer = std::make_unique<Renderer>();
    std::string why;
    if (!renderer->Init(&why)) {
        if (error) *error = "renderer (" + glName + "): " + why;
        renderer.reset();
        SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(sw);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    Window* self = engine.AddModule<Window>(PassKey{}, sw, ctx, std::move(renderer), glName);
    self->vsyncOn_ = vsyncOn;
    // Pads already plugged in arrive as "added" events on the first poll.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Info("no gamepads: {}", SDL_GetError());
    Device::OpenHaptics();
    Log::Info("window {}x{} ({}x{} pixels, game {}x{}), GL: {}, vsync {}", w, h, self->pixelWidth_,
              self->pixelHeight_, self->view_.width, self->view_.height, self->glName_,
              vsyncOn ? "on" : "off");
    return self;
}

Window::Window(PassKey, void* window, void* context, std::unique_ptr<Renderer> renderer, std::string glName)
    : window_(window), context_(context), renderer_(std::move(renderer)), glName_(std::move(glName)) {
    UpdateDrawableSize();
}

Window::~Window() {
    Shutdown();
}

void Window::Shutdown() {
    if (closed_ || !window_) return;
    closed_ = true;
    SDL_GL_MakeCurrent(W(window_), static_cast<SDL_GLContext>(context_));
    renderer_.reset();
    for (void* pad : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    pads_.clear();
    Device::CloseHaptics();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(W(window_));
    window_ = context_ = nullptr;
    Canvas::SetScreenSize(kReferenceResolution);
    // The video subsystem stays up: quitting it unloads the GL driver, and a
    // later window (tests open many) would load it again for nothing.
}

void Window::UpdateDrawableSize() {
    SDL_GL_GetDrawableSize(W(window_), &pixelWidth_, &pixelHeight_);
    SDL_GetWindowSize(W(window_), &windowWidth_, &windowHeight_);
    if (pixelWidth_ <= 0 || pixelHeight_ <= 0) {
        pixelWidth_ = windowWidth_;
        pixelHeight_ = windowHeight_;
    }
    Letterbox::Rect view = Letterbox::Fit(pixelWidth_, pixelHeight_);
    // A window squeezed to nothing keeps the last picture's place.
    if (view.Empty()) return;
    ApplyView(view);
}

bool Window::IsFullscreen() const {
    return window_ && (SDL_GetWindowFlags(W(window_)) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::ToggleFullscreen() {
    if (closed_ || !window_) return;
    bool full = IsFullscreen();
    if (SDL_SetWindowFullscreen(W(window_), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning("cannot switch {} full screen: {}", full ? "out of" : "to", SDL_GetError());
        return;
    }
    // The size-changed notice follows; reading the size now spares a frame drawn at the old one.
    UpdateDrawableSize();
}

void Window::OpenPad(int deviceIndex) {
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (void* pad : pads_)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(pad))) == id)
            return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Warning("gamepad {} cannot be opened: {}", deviceIndex, SDL_GetError());
        return;
    }
    pads_.push_back(pad);
    const char* name = SDL_GameControllerName(pad);
    Log::Info("gamepad connected: {}", name ? name : "unnamed");
}

void Window::ClosePad(int32_t instanceId) {
    fingers_.PadRemoved(instanceId);
    for (size_t i = 0; i < pads_.size(); ++i) {
        auto* pad = static_cast<SDL_GameController*>(pads_[i]);
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != instanceId) continue;
        SDL_GameControllerClose(pad);
        pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
        Log::Info("gamepad disconnected");
        return;
    }
}

void Window::HandleEvent(const void* event) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(event);
    auto hasFocus = [this] { return (SDL_GetWindowFlags(W(window_)) & SDL_WINDOW_INPUT_FOCUS) != 0; };
    switch (e.type) {
        case SDL_QUIT:
            if (Engine::Instance()) Engine::Instance()->RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    FocusMapping::Apply(WindowChange::FocusGained, true, &fingers_);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    FocusMapping::Apply(WindowChange::FocusLost, false, &fingers_);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    FocusMapping::Apply(WindowChange::Minimized, false, &fingers_);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:  // how a maximised window comes back from the task bar
                    minimized_ = false;
                    FocusMapping::Apply(WindowChange::Restored, hasFocus(), &fingers_);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:  // another pixel density
                    UpdateDrawableSize();
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Application::SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Application::SetPaused(false);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            switch (e.key.keysym.sym) {
                case SDLK_SPACE:
                    fingers_.SpaceBar(down, e.key.repeat != 0);
                    break;
                case SDLK_ESCAPE:
                    // The ordinary way out: the frame ends, then the engine shuts down as on a close.
                    if (down && !e.key.repeat && Engine::Instance()) Engine::Instance()->RequestQuit();
                    break;
                case SDLK_F11:
                    if (down && !e.key.repeat) ToggleFullscreen();
                    break;
                default:
                    break;
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT)
                fingers_.MouseButton(down, ToPixels(e.button.x, e.button.y));
            else if (e.button.button == SDL_BUTTON_RIGHT)
                Input::InjectMouseButton(1, down);
            else if (e.button.button == SDL_BUTTON_MIDDLE)
                Input::InjectMouseButton(2, down);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            fingers_.MouseMotion(ToPixels(e.motion.x, e.motion.y));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            OpenPad(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // The face buttons are fingers; the pad's other buttons are left to menus to come.
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                case SDL_CONTROLLER_BUTTON_B:
                case SDL_CONTROLLER_BUTTON_X:
                case SDL_CONTROLLER_BUTTON_Y:
                    fingers_.PadButton(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
                    break;
                default:
                    break;
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                fingers_.PadTrigger(e.caxis.which, e.caxis.axis, e.caxis.value / 32767.0f);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch positions are fractions of the window.
            Vector2 p{e.tfinger.x * pixelWidth_, (1.0f - e.tfinger.y) * pixelHeight_};
            if (e.type == SDL_FINGERDOWN)
                fingers_.TouchDown(e.tfinger.fingerId, p);
            else if (e.type == SDL_FINGERUP)
                fingers_.TouchUp(e.tfinger.fingerId, p);
            else
                fingers_.TouchMotion(e.tfinger.fingerId, p);
            break;
        }
        default:
            break;
    }
}

namespace {

// What the person at the window does to the game, as opposed to the window's own housekeeping.
bool IsPlayerInput(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The space bar is a finger; Esc and F11 stay the viewer's.
            return e.key.keysym.sym == SDLK_SPACE;
        case SDL_WINDOWEVENT:
            return e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                   e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                   e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                   e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED;
        default:
            return false;
    }
}

}  // namespace

void Window::Poll() {
    if (closed_) return;
    SDL_Event e;
    // A replay on screen plays what was recorded; the viewer only watches (and may close it).
    auto handle = [this](const SDL_Event& ev) {
        if (InputRecording::LiveInputMuted() && IsPlayerInput(ev)) return;
        HandleEvent(&ev);
    };
    while (SDL_PollEvent(&e)) handle(e);
    // Minimised: nothing is seen, so nothing is played. Wait for the window to
    // come back or the program to end; the frame after counts as one clamped step.
    while (minimized_ && !closed_ && !(Engine::Instance() && Engine::Instance()->QuitRequested()))
        if (SDL_WaitEventTimeout(&e, 250)) handle(e);
}

void Window::Render() {
    if (closed_) return;
    renderer_->RenderFrame(view_.width, view_.height);
    WriteRequestedScreenshot();
    SDL_GL_SwapWindow(W(window_));
}

}  // namespace engine
