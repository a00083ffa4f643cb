// Attaches the shovel's components at each stage: when the shovel entity is
// shown, when a run starts, and in the test scene. Every component gets the
// entity's root transform (the pare point) and the entity's setting.
#pragma once

namespace game {

class ShovelEntity;

class ShovelComponentFactory {
public:
    /// Input, model loader, paring.
    static void AddGameReadyComponents(ShovelEntity* shovelEntity);
    /// Movement (unless already there), the wall, coin, block and end-point checks.
    static void AddGameStartedComponents(ShovelEntity* shovelEntity);
    /// Everything a run has, without the end-point check.
    static void AddTestSceneComponents(ShovelEntity* shovelEntity);
};

}  // namespace game
