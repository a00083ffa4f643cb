// How long the browser's window spent drawing in the last frame (the
// renderer's GL calls in Window::Render), so the page can tell the game's
// own step apart from its drawing.
#pragma once

namespace engine::web {

/// Milliseconds of the last Window::Render; 0 before the first.
double LastDrawMs();

}  // namespace engine::web
