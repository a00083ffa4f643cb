// Lets templates name the stick's components: "StickPattern" and
// "StickCollidePart", with their designer fields.
#pragma once

namespace game {

void RegisterStickTemplateComponents();

}  // namespace game
