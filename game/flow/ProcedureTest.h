// The test entrance: the shovel on a fixed stretch of test segments, for
// trying paring without the start-up sequence, forms, settings, table or
// saved game. It loads the game scene, shows the shovel (with every
// component a run needs except the level-end check) and the camera, opens
// the control form and lays out ten test segments. A run counts as started
// from the first moment, so the shovel answers touches at once.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/procedure/ProcedureBase.h"
#include "game/entities/EntitySystem.h"

namespace game {

class ShovelEntity;
class CameraEntity;

class ProcedureTest : public framework::ProcedureBase {
public:
    void OnEnter(framework::ProcedureManager& owner) override;

    ShovelEntity* CurrentShovelEntity() const { return currentShovelEntity.Get(); }
    CameraEntity* CurrentCameraEntity() const { return currentCameraEntity.Get(); }

    void AddBasicSystem();

private:
    engine::Routine Load();

    engine::Ref<ShovelEntity> currentShovelEntity;
    engine::Ref<CameraEntity> currentCameraEntity;
    // The shows whose callbacks write into this procedure: they go with it.
    EntityLoad shovelLoad;
    EntityLoad cameraLoad;
};

}  // namespace game
