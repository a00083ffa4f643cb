// Template names of the shovel's behaviours ("ShovelModel").
#pragma once

namespace game {

void RegisterShovelTemplateComponents();

}  // namespace game
