// How long the browser's window spent drawing in the last frame (the
// renderer's GL calls in Window::Render), so the page can tell the game's
// own step apart from its drawing; and frames that skip the drawing.
#pragma once

namespace engine::web {

/// Milliseconds of the last Window::Render; 0 before the first and after a
/// frame that did not draw.
double LastDrawMs();

/// Whether Window::Render draws (on by default). The page turns it off for
/// the engine frames it runs back to back within one animation frame: only
/// the last of them is shown, so only that one needs drawing.
void SetDrawing(bool on);

}  // namespace engine::web
