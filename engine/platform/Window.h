// The game window as an engine module: an SDL2 window with an OpenGL 3.3
// core context and the forward renderer.
//   Poll()    pumps SDL events: quit, focus and minimise (Application),
//             mouse and touch fingers (Input), resizes
//   Render()  draws every camera, writes a requested screenshot, swaps
//
// Portrait 540x960 by default, resizable and high-DPI aware: the renderer
// works in drawable pixels, and input positions are drawable pixels too.
// Headless runs add no window at all (see Window::Open). The browser build
// has its own back-end of this class (platform/web/WebWindow.cpp): the page's
// canvas, WebGL 2 through GLFW, and the page's touch, mouse and focus events.
#pragma once

#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <string>

namespace engine {

struct WindowOptions {
    std::string title = "Curlwood";
    int width = 540;  ///< window units (points on high-DPI screens)
    int height = 960;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;  ///< tests and screenshot runs need no visible window
};

struct WebWindowEvents;

class Window : public EngineModule {
    struct PassKey {};
    // The browser back-end's page event handlers map touches through the finger slots.
    friend struct WebWindowEvents;

public:
    /// Use Open; the key keeps construction there.
    Window(PassKey, void* window, void* context, std::unique_ptr<Renderer> renderer, std::string glName);
    ~Window() override;

    /// Opens the window and renderer and adds them to `engine`. Null, with
    /// `error` set and nothing added, when there is no display or no GL 3.3
    /// (when SDL has no video device at all it falls back to its offscreen
    /// driver once, which Mesa's software GL can drive).
    static Window* Open(Engine& engine, const WindowOptions& options, std::string* error);

    void Poll() override;
    void Render() override;
    void Shutdown() override;

    /// Writes the next rendered frame to `path` as PNG (checked after the
    /// frame: see ScreenshotWritten / ScreenshotError).
    void RequestScreenshot(std::string path) { screenshotPath_ = std::move(path); }
    bool ScreenshotWritten() const { return screenshotWritten_; }
    const std::string& ScreenshotError() const { return screenshotError_; }

    /// Drawable size in pixels.
    int PixelWidth() const { return pixelWidth_; }
    int PixelHeight() const { return pixelHeight_; }
    Renderer& GetRenderer() { return *renderer_; }
    /// Reads the last rendered frame (rows from the top, RGBA).
    void ReadLastFrame(std::vector<uint8_t>& rgba) const;
    const std::string& GlRendererName() const { return glName_; }

private:
    void UpdateDrawableSize();
    Vector2 ToPixels(int windowX, int windowY) const;
    int FingerSlot(int64_t touchId);

    void* window_ = nullptr;   // SDL_Window* (GLFWwindow* in the browser)
    void* context_ = nullptr;  // SDL_GLContext (none in the browser)
    std::unique_ptr<Renderer> renderer_;
    int pixelWidth_ = 0, pixelHeight_ = 0, windowWidth_ = 0, windowHeight_ = 0;
    std::string screenshotPath_, screenshotError_, glName_;
    bool screenshotWritten_ = false;
    int64_t fingers_[Input::kMaxTouches] = {};
    bool fingerUsed_[Input::kMaxTouches] = {};
    bool closed_ = false;
};

}  // namespace engine
