// The game window as an engine module: an SDL2 window with an OpenGL 3.3
// core context and the forward renderer.
//   Poll()    pumps SDL events: quit (the close button, Esc), F11 full
//             screen, focus and minimise (FocusMapping), mouse, space bar,
//             touch fingers and gamepads (FingerMapping), resizes
//   Render()  draws every camera, writes a requested screenshot, swaps
//
// Portrait 540x960 by default, resizable and high-DPI aware. Whatever the
// window's shape, the game keeps its 9:16 portrait in the largest centred
// rectangle that fits (Letterbox), black bars around it: cameras and UI
// canvases render into that rectangle's own pixels, and input positions are
// pixels of it too (bottom-left origin). While minimised the window idles:
// frames wait for it to come back instead of playing on unseen.
// Headless runs add no window at all (see Window::Open). The browser build
// has its own back-end of this class (host/web/WebWindow.cpp): the page's
// canvas, WebGL 2 through GLFW, and the page's touch, mouse, key and focus
// events, through the same letterbox and finger mapping.
#pragma once

#include "engine/core/Engine.h"
#include "engine/platform/FingerMapping.h"
#include "engine/platform/Input.h"
#include "engine/platform/Letterbox.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct WindowOptions {
    std::string title = "Curlwood";
    int width = 540;  ///< window units (points on high-DPI screens)
    int height = 960;
    bool fullscreen = false;
    bool vsync = true;    ///< wait for the display's refresh on each swap
    bool hidden = false;  ///< tests and screenshot runs need no visible window
};

struct WebWindowEvents;

class Window : public EngineModule {
    struct PassKey {};
    // The browser back-end's page event handlers feed the finger mapping.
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

    /// Drawable size in pixels (the whole window, bars included).
    int PixelWidth() const { return pixelWidth_; }
    int PixelHeight() const { return pixelHeight_; }
    /// Where the game lies in the drawable area (pixels, bottom-left origin).
    const Letterbox::Rect& GameView() const { return view_; }
    Renderer& GetRenderer() { return *renderer_; }
    /// Reads the last rendered game picture, the view alone (rows from the top, RGBA).
    void ReadLastFrame(std::vector<uint8_t>& rgba) const;
    /// Reads the last frame as the window shows it, bars included; false before the first frame.
    bool ReadWindowPixels(std::vector<uint8_t>& rgba, int* width, int* height) const;
    const std::string& GlRendererName() const { return glName_; }

    /// Between windowed and desktop full screen (F11).
    void ToggleFullscreen();
    bool IsFullscreen() const;
    /// Whether swaps wait for the display (false when the driver refused).
    bool VsyncOn() const { return vsyncOn_; }

private:
    void UpdateDrawableSize();
    /// The game's rectangle in the drawable area: fingers, renderer and UI follow it.
    void ApplyView(const Letterbox::Rect& view);
    /// Writes the screenshot asked for, if any, from the frame just rendered.
    void WriteRequestedScreenshot();
    /// Window units (y down) to drawable pixels (y up).
    Vector2 ToPixels(int windowX, int windowY) const;
    void HandleEvent(const void* sdlEvent);
    /// Gamepads through SDL's game controller mapping, opened as they come.
    void OpenPad(int deviceIndex);
    void ClosePad(int32_t instanceId);

    void* window_ = nullptr;   // SDL_Window* (GLFWwindow* in the browser)
    void* context_ = nullptr;  // SDL_GLContext (none in the browser)
    std::unique_ptr<Renderer> renderer_;
    int pixelWidth_ = 0, pixelHeight_ = 0, windowWidth_ = 0, windowHeight_ = 0;
    Letterbox::Rect view_;
    FingerMapping fingers_;
    std::vector<void*> pads_;  // SDL_GameController*
    std::string screenshotPath_, screenshotError_, glName_;
    bool screenshotWritten_ = false;
    bool closed_ = false;
    bool minimized_ = false;
    bool vsyncOn_ = false;
};

}  // namespace engine
