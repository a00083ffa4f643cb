// Lets templates name the game rules' entities (the score texts) with their
// designer fields.
#pragma once

namespace game {

void RegisterRulesTemplateComponents();

}  // namespace game
