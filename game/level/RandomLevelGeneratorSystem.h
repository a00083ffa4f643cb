// Streams a level composed at random from named segments, from level 3 on.
// The chain starts at the setting's firstSegmentPositionZ; one segment at a
// time is appended at its far end while the end is within
// segmentShowDistance ahead of the shovel, and the oldest is hidden once the
// shovel is segmentHideDistance past its near end (one per frame).
//
// Names come in runs: n copies of one normal segment (n drawn from
// normalSegmentMinSequence..normalSegmentMaxSequence), then one special
// segment, then a new run. Once the level's paring distance is reached the
// next segment due is an end segment, and the generator stops for good:
// from then on it neither loads nor hides. Nothing streams before the run
// has started (no level progress system yet).
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"
#include "game/entities/EntitySystem.h"
#include "game/level/LevelSegment.h"
#include "game/level/LevelStreaming.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace framework {
class Entity;
}

namespace game {

class RandomLevelGeneratorSystem : public SystemBase {
public:
    RandomLevelGeneratorSystem() = default;
    ~RandomLevelGeneratorSystem() override = default;
    RandomLevelGeneratorSystem(const RandomLevelGeneratorSystem&) = delete;
    RandomLevelGeneratorSystem& operator=(const RandomLevelGeneratorSystem&) = delete;

    int ID() const override { return SystemID::RandomLevelGeneratorSystem; }
    void OnUpdate(float deltaTime) override;
    /// Hides every segment of the chain, oldest first.
    void OnRemove() override;

    /// Builds the first stretch on the shared runner and returns at once;
    /// `onComplete` runs once the chain reaches past segmentShowDistance.
    void LoadLevelInitialSegments(std::function<void()> onComplete);

    /// The far end of the newest segment (firstSegmentPositionZ while empty).
    float SegmentsEndPositionZ() const;
    /// The next name of the run-then-special pattern.
    std::string GetRandomSegmentName();

    const std::vector<engine::Ref<LevelSegment>>& AllSegmentList() const { return allSegmentList; }
    bool StopLoadNewSegment() const { return stopLoadNewSegment; }

    std::vector<engine::Ref<LevelSegment>> allSegmentList;
    float firstSegmentPositionZ = 0;
    bool nextSegmentCanBeSpecialSegment = false;
    std::string currentSpawnNormalSegmentName;
    int currentSpawnNormalSegmentRemained = 0;
    bool stopLoadNewSegment = false;
    bool isLoadingInitialSegments = false;
    bool isLoadingSegment = false;

private:
    /// Shows "LevelSegment/<name>"; an initial one counts in initialSegmentsPlaced once placed.
    void RequestSegment(const std::string& name, bool streamed);
    /// Places and records a level segment; false (nothing placed) for anything else.
    bool OnSegmentShown(framework::Entity* entity, const std::string& name, bool streamed);
    engine::Routine InitialRoutine(std::function<void()> onComplete);

    /// Initial segments placed so far: the initial routine waits for it to move.
    int initialSegmentsPlaced = 0;
    /// The segment shows not answered yet; dropping them cancels them.
    SegmentRequests segmentRequests;
};

}  // namespace game
