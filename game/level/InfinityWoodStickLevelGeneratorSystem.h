// Streams the plain wood stick of levels 1 and 2: the one segment
// "WoodStick" repeated, from z = −500 so the shovel starts well inside the
// stick. Unlike the random generator it streams before the run starts too
// (the shovel already moves on these levels); once the level's paring
// distance is reached it appends an end segment and stops for good.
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

class InfinityWoodStickLevelGeneratorSystem : public SystemBase {
public:
    static constexpr const char* WoodStickEntityName = "WoodStick";
    /// Where the chain starts; fixed, not a setting.
    static constexpr float kFirstSegmentPositionZ = -500;

    InfinityWoodStickLevelGeneratorSystem() = default;
    ~InfinityWoodStickLevelGeneratorSystem() override = default;
    InfinityWoodStickLevelGeneratorSystem(const InfinityWoodStickLevelGeneratorSystem&) = delete;
    InfinityWoodStickLevelGeneratorSystem& operator=(const InfinityWoodStickLevelGeneratorSystem&) = delete;

    int ID() const override { return SystemID::InfinityWoodStickLevelGeneratorSystem; }
    void OnUpdate(float deltaTime) override;
    /// Hides every segment of the chain, oldest first.
    void OnRemove() override;

    /// Builds the first stretch on the shared runner and returns at once;
    /// `onComplete` runs once the chain reaches past segmentShowDistance.
    void LoadLevelInitialSegments(std::function<void()> onComplete);

    float SegmentsEndPositionZ() const;
    const std::vector<engine::Ref<LevelSegment>>& AllSegmentList() const { return allSegmentList; }
    bool StopLoadNewSegment() const { return stopLoadNewSegment; }

    bool isLoadingSegment = false;
    std::vector<engine::Ref<LevelSegment>> allSegmentList;
    float firstSegmentPositionZ = 0;
    bool stopLoadNewSegment = false;
    bool isInitialLoadComplete = false;

private:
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
