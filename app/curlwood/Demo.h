// The render viewer: a small lit scene to try the renderer and input by hand.
#pragma once

#include <string>

namespace engine {
class Engine;
class Window;
}  // namespace engine

namespace curlwood {

struct DemoOptions {
    std::string scene = "scene";  ///< which viewer scene: "scene", "roll" or "level"
    int frames = 0;               ///< 0: until the window closes (headless: 600)
    bool headless = false;        ///< no window, no GL
    float fixedDt = 0.0f;         ///< seconds per frame; 0 = real time
    std::string screenshotPath;   ///< PNG of the last frame
    bool fullscreen = false;
    bool stats = false;             ///< print render figures while running and the average frame time at exit
    int width = 540, height = 960;  ///< window units
    bool vsync = true;
};

/// Runs the viewer scene `options.scene`; returns the process exit code
/// (2 for an unknown scene, non-zero when a requested window or screenshot
/// could not be made).
int RunDemo(const DemoOptions& options);

// The pieces the game's own run shares with the viewer.

/// Opens the window unless `options.headless`; null with the error logged
/// when that fails.
engine::Window* OpenWindow(engine::Engine& engine, const DemoOptions& options);
/// Runs `frames` frames (0: until quit) and returns how many ran and the
/// seconds they took. With `window` and `stats`, prints the renderer's
/// figures every 120 frames and for the whole run.
int RunFrames(engine::Engine& engine, int frames, double& seconds, engine::Window* window = nullptr,
              bool stats = false);
/// Writes the screenshot (when asked) and prints stats (when asked); returns the exit code.
int FinishRun(engine::Window* window, const DemoOptions& options, int framesRan, double seconds);

}  // namespace curlwood
