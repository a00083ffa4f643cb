// Lets form templates name the HUD and result forms with their designer fields.
#pragma once

namespace game {

void RegisterFormTemplateComponents();

}  // namespace game
