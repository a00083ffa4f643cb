// Lets templates name the level's components (segments, terrain and the
// segment elements) with their designer fields.
#pragma once

namespace game {

void RegisterLevelTemplateComponents();

}  // namespace game
