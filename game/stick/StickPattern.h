// A pareable piece of stick inside a level segment. It knows its length, the
// groove channel along its top, the groove materials and the roll settings
// of the shavings pared from it. While its segment is shown it has a groove
// generator; the shovel hands it world positions, of which only the local z
// (distance from the pattern's start) is used.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/data/RollGenerateSetting.h"
#include "game/entities/LevelSegmentElement.h"
#include "game/stick/StickGrooveGenerator.h"

#include <memory>

namespace engine {
class Material;
class Transform;
}  // namespace engine

namespace game {

class StickPattern : public LevelSegmentElement {
public:
    void OnSegmentInit() override {}
    /// A fresh full-length lid.
    void OnSegmentShow() override;
    /// Every stretch of the showing goes.
    void OnSegmentHide() override;

    /// Blade down at a world point, floor starting at `paringDownDepth`.
    void StartPareAtPosition(engine::Vector3 parePosition, float paringDownDepth);
    /// One frame of paring; the depth is clamped to the channel depth.
    void ParingAtPosition(engine::Vector3 paringWorldPosition, float paringDownDepth);
    /// Blade up; with `pareRemainGroove` (the shovel left the pattern while
    /// paring) the floor runs on to the end and the lid ahead is destroyed.
    void StopParing(bool pareRemainGroove);

    /// Shared by the patterns that continue one roll (same setting = same roll).
    const std::shared_ptr<game::RollGenerateSetting>& RollGenerateSetting() const {
        return rollGenerateSetting;
    }
    const std::shared_ptr<engine::Material>& GrooveParedMaterial() const { return grooveParedMaterial; }
    const std::shared_ptr<engine::Material>& GrooveNormalMaterial() const { return grooveNormalMaterial; }
    float GrooveDepth() const { return grooveDepth; }
    float GrooveWidth() const { return grooveWidth; }
    /// Parent of every groove object; the pattern's own transform when none is set.
    engine::Transform* GrooveMeshParent() const;
    float PatternLength() const { return patternLength; }
    /// Null while the segment is hidden.
    /// Null while the pattern is hidden.
    StickGrooveGenerator* GrooveGenerator() const { return shown ? grooveGenerator.get() : nullptr; }

    // Template data.
    std::shared_ptr<game::RollGenerateSetting> rollGenerateSetting;
    std::shared_ptr<engine::Material> grooveParedMaterial;
    std::shared_ptr<engine::Material> grooveNormalMaterial;
    float grooveDepth = 2.159f;  ///< full channel depth, also the greatest paring depth
    float grooveWidth = 1.8f;
    /// An object of the same template, so it lives as long as the pattern.
    engine::Transform* grooveMeshParent = nullptr;
    float patternLength = 0;  ///< along the pattern's local z

    void OnDestroy() override;

private:
    /// Local z of a world point in this pattern's transform.
    float LocalZ(engine::Vector3 worldPosition) const;
    bool CheckShown(const char* operation) const;

    /// Kept over hide and show with its stretches, so a reused segment makes no new objects.
    std::unique_ptr<StickGrooveGenerator> grooveGenerator;
    bool shown = false;
};

}  // namespace game
