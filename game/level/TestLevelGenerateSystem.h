// The test scene's fixed stretch of level: ten segments, the plain
// four-pattern stick and the end segment in turn, strung along z in the
// order they arrive with a gap of 50 after each. Nothing streams and
// nothing is hidden while it runs.
#pragma once

#include "engine/core/Object.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"
#include "game/entities/EntitySystem.h"
#include "game/level/LevelSegment.h"
#include "game/level/LevelStreaming.h"

#include <memory>
#include <vector>

namespace engine {
class Transform;
}

namespace game {

class TestLevelGenerateSystem : public SystemBase {
public:
    static constexpr const char* normalSegmentName = "LevelSegment/WoodStick_4";
    static constexpr const char* testSegmentName = "LevelSegment/End";
    static constexpr int kSegmentCount = 10;
    /// World units left free after each test segment.
    static constexpr float kGap = 50;

    TestLevelGenerateSystem() = default;
    ~TestLevelGenerateSystem() override = default;
    TestLevelGenerateSystem(const TestLevelGenerateSystem&) = delete;
    TestLevelGenerateSystem& operator=(const TestLevelGenerateSystem&) = delete;

    int ID() const override { return SystemID::LevelGenerateSystem; }
    void OnRemove() override;

    /// Requests the ten segments; each is placed as it arrives.
    void LoadInitTrunks();
    /// The origin for the first; else the first's position plus every listed
    /// segment's length plus the gap.
    void SetNewSegmentPosition(engine::Transform* segmentTransform) const;

    const std::vector<engine::Ref<LevelSegment>>& LevelSegmentList() const { return levelSegmentList; }

private:
    std::vector<engine::Ref<LevelSegment>> levelSegmentList;
    /// The segment shows not answered yet.
    SegmentRequests segmentRequests;
};

}  // namespace game
