// Template names and fields of the game's service components, which the
// start-up scene's data places on the framework root.
#pragma once

namespace game {

void RegisterServiceTemplateComponents();

}  // namespace game
