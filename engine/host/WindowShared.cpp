// The parts of the window that do not depend on the window system: where the
// game sits in it, pointer positions, and the pictures read back from it. The
// desktop (Window.cpp, SDL) and the browser (web/WebWindow.cpp) both build it.
#include "engine/host/Window.h"

#include "engine/core/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Canvas.h"

namespace engine {

void Window::ApplyView(const Letterbox::Rect& view) {
    view_ = view;
    fingers_.SetView(view_);
    if (renderer_) renderer_->SetPresentation(view_.x, view_.y, pixelWidth_, pixelHeight_);
    // The UI lays out against the game's rectangle, not the whole window.
    Canvas::SetScreenSize({static_cast<float>(view_.width), static_cast<float>(view_.height)});
}

Vector2 Window::ToPixels(int x, int y) const {
    return Letterbox::WindowToSurface({static_cast<float>(x), static_cast<float>(y)},
                                      {static_cast<float>(windowWidth_), static_cast<float>(windowHeight_)},
                                      {static_cast<float>(pixelWidth_), static_cast<float>(pixelHeight_)});
}

void Window::WriteRequestedScreenshot() {
    if (screenshotPath_.empty()) return;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    screenshotError_.clear();
    if (!ReadWindowPixels(rgba, &w, &h))
        screenshotError_ = "nothing rendered yet";
    else if (ImageFile::WritePng(screenshotPath_, w, h, rgba, &screenshotError_))
        Log::Info("screenshot written: {} ({}x{})", screenshotPath_, w, h);
    screenshotWritten_ = screenshotError_.empty();
    if (!screenshotWritten_) Log::Error("screenshot \"{}\" failed: {}", screenshotPath_, screenshotError_);
    screenshotPath_.clear();
}

void Window::ReadLastFrame(std::vector<uint8_t>& rgba) const {
    if (renderer_) renderer_->ReadPixels(rgba, nullptr, nullptr);
}

bool Window::ReadWindowPixels(std::vector<uint8_t>& rgba, int* width, int* height) const {
    // Put together from the game's own picture rather than read back from the
    // window, whose pixels a hidden or covered window does not keep.
    std::vector<uint8_t> game;
    int w = 0, h = 0;
    if (!renderer_ || !renderer_->ReadPixels(game, &w, &h)) return false;
    Letterbox::Rect shown = view_;
    int surfaceWidth = pixelWidth_, surfaceHeight = pixelHeight_;
    if (w != shown.width || h != shown.height) {
        // Resized since that frame: the picture alone is what there is.
        shown = {0, 0, w, h};
        surfaceWidth = w;
        surfaceHeight = h;
    }
    if (!Letterbox::Compose(shown, surfaceWidth, surfaceHeight, game, rgba)) return false;
    // The bars as the window shows them: the scene, blurred and dimmed.
    Letterbox::FillBars(shown, surfaceWidth, surfaceHeight, game, rgba);
    if (width) *width = surfaceWidth;
    if (height) *height = surfaceHeight;
    return true;
}

}  // namespace engine
