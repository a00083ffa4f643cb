// Registers what the game's templates may name: the game's own components
// (with their field readers). Called once at start-up,
// after the lower layers have registered theirs.
#pragma once

namespace game {

void RegisterGameTemplateComponents();

}  // namespace game
