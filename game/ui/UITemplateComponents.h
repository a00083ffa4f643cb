// Lets form templates name the game's UI components (form logics, touch
// helpers) with their designer fields.
#pragma once

namespace game {

void RegisterUITemplateComponents();

}  // namespace game
