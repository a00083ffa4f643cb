// Streams the terrain scenery under the level: "Terrain" pieces laid end to
// end from z = −segmentHideDistance, appended while the chain's far end is
// within segmentShowDistance ahead of the shovel, the oldest hidden once
// its far end is more than segmentHideDistance behind (one per frame). It
// runs beside either segment generator and never stops by itself.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"
#include "game/entities/EntitySystem.h"
#include "game/level/TerrainEntity.h"

#include <functional>
#include <memory>
#include <vector>

namespace framework {
class Entity;
}

namespace game {

class LevelSceneGeneratorSystem : public SystemBase {
public:
    LevelSceneGeneratorSystem() = default;
    ~LevelSceneGeneratorSystem() override = default;
    LevelSceneGeneratorSystem(const LevelSceneGeneratorSystem&) = delete;
    LevelSceneGeneratorSystem& operator=(const LevelSceneGeneratorSystem&) = delete;

    int ID() const override { return SystemID::LevelSceneGeneratorSystem; }
    void OnUpdate(float deltaTime) override;
    /// Hides every terrain, oldest first.
    void OnRemove() override;

    /// Lays the first stretch on the shared runner and returns at once;
    /// `onComplete` runs once it reaches past segmentShowDistance. Without a
    /// game setting nothing is laid and `onComplete` never runs.
    void LoadInitialLevelScene(std::function<void()> onComplete);

    const std::vector<engine::Ref<TerrainEntity>>& AllTerrainEntityList() const {
        return allTerrainEntityList;
    }

    std::vector<engine::Ref<TerrainEntity>> allTerrainEntityList;
    bool isLoadingNewTerrain = false;
    bool isInitialLoaded = false;

private:
    /// Shows a terrain and puts it at `z`; terrainsAnswered counts it once the callback has run.
    void RequestTerrain(float z);
    engine::Routine InitialRoutine(std::function<void()> onComplete);
    /// The far end of the newest terrain; false while there is none.
    bool LastTerrainEnd(float& z) const;

    /// Terrain requests answered so far: the initial routine waits for it to move.
    int terrainsAnswered = 0;
    /// The terrain shows not answered yet; dropping them cancels them.
    std::vector<EntityLoad> terrainLoads;
};

}  // namespace game
