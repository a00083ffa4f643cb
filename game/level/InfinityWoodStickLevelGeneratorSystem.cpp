/*
 * Keeps a run of stick segments laid ahead of the shovel and takes the oldest away behind it. An
 * initial routine lays the first stretch one segment at a time, resuming when a callback has
 * appended the requested segment to the chain, and then hands over to the per-frame update. The
 * update measures the chain's far end against the shovel and keeps one request in flight by means
 * of isLoadingSegment. Once the level's distance is laid it requests an end segment, and from then
 * on it neither appends nor hides.
 */
#include "game/level/InfinityWoodStickLevelGeneratorSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/entity/EntityLogicBase.h"
#include "game/core/CommonUtility.h"
#include "game/core/SystemEntry.h"
#include "game/data/SettingUtility.h"
#include "game/entities/EntityGroupName.h"
#include "game/entities/EntityUtility.h"
#include "game/level/LevelStreaming.h"
#include "game/rules/LevelProgressSystem.h"
#include "game/shovel/ShovelEntity.h"

namespace game {

float InfinityWoodStickLevelGeneratorSystem::SegmentsEndPositionZ() const {
    return LevelStreaming::SegmentsEndPositionZ(allSegmentList, firstSegmentPositionZ);
}

// The flag tells apart who is waiting: an answer to the update's request lowers isLoadingSegment,
// while one to the initial routine's request moves the counter that the routine sleeps on.
void InfinityWoodStickLevelGeneratorSystem::RequestSegment(const std::string& name, bool streamed) {
    // `this` is safe: the requests are cancelled when the system is removed or freed.
    segmentRequests.Request(name, [this, name, streamed](framework::Entity* entity) {
        // Anything but a segment leaves the initial routine waiting.
        if (OnSegmentShown(entity, name, streamed) && !streamed) ++initialSegmentsPlaced;
    });
}

bool InfinityWoodStickLevelGeneratorSystem::OnSegmentShown(framework::Entity* entity, const std::string& name,
                                                           bool streamed) {
    bool placed = LevelStreaming::AppendShownSegment(entity, name, allSegmentList, firstSegmentPositionZ);
    // Lowered even when nothing was placed, so the update can ask again. For initial segments it
    // stays up, because the routine holds it for the whole first stretch.
    if (streamed) isLoadingSegment = false;
    return placed;
}

void InfinityWoodStickLevelGeneratorSystem::LoadLevelInitialSegments(std::function<void()> onComplete) {
    CommonUtility::StartCoroutine(InitialRoutine(std::move(onComplete)));
}

engine::Routine InfinityWoodStickLevelGeneratorSystem::InitialRoutine(std::function<void()> onComplete) {
    engine::Handle<InfinityWoodStickLevelGeneratorSystem> self(this);
    const GameSetting* setting = SettingUtility::GameSetting();
    if (!setting) {
        engine::Log::Error(
            "InfinityWoodStickLevelGeneratorSystem: no game setting; the level cannot be built");
        co_return;
    }
    isLoadingSegment = true;
    // Must be set before the first request: while the chain is empty this value is its far end,
    // and so the place of the first segment.
    firstSegmentPositionZ = kFirstSegmentPositionZ;
    for (;;) {
        // Read before the request, so that even an answer arriving within the call itself would
        // show as a change.
        int placedBefore = initialSegmentsPlaced;
        RequestSegment(WoodStickEntityName, false);
        // Holds the handle rather than `this`, because the system may be destroyed while the
        // routine sleeps; the handle is tested before anything is read through it.
        auto arrived = [self, placedBefore] {
            return !self || !self->Avaliable() || self->initialSegmentsPlaced != placedBefore;
        };
        co_await engine::WaitUntil(arrived);
        if (!self || !self->Avaliable()) co_return;  // removed: `this` may be gone
        // With segments 100 long and a show distance of 200, the ends run −400, −300 and so on;
        // 200 is not enough, so the eighth segment, ending at 300, finishes the stretch.
        if (SegmentsEndPositionZ() > setting->SegmentShowDistance()) break;
    }
    isInitialLoadComplete = true;
    if (onComplete) onComplete();
    isLoadingSegment = false;
}

void InfinityWoodStickLevelGeneratorSystem::OnUpdate(float) {
    if (!isInitialLoadComplete || isLoadingSegment) return;
    const GameSetting* setting = SettingUtility::GameSetting();
    if (!setting) return;
    ShovelEntity* shovel = CommonUtility::GetCurrentShovelEntity();
    if (!shovel || !shovel->CachedTransform()) return;
    if (stopLoadNewSegment) return;
    float shovelZ = shovel->CachedTransform()->Position().z;

    // With the chain ending at 300 and a show distance of 200, the next segment is requested once
    // the shovel reaches z 100.
    if (SegmentsEndPositionZ() - shovelZ <= setting->SegmentShowDistance()) {
        isLoadingSegment = true;
        std::string name = WoodStickEntityName;
        // The stick streams before the run as well; only the end needs the progress system.
        auto* progress = SystemEntry::GetSystem<LevelProgressSystem>(SystemID::LevelProgressSystem);
        if (progress && progress->IsLevelEndDue(SegmentsEndPositionZ() - shovelZ)) {
            // Later updates return at this flag, before the hiding step too, so the segments still
            // in the chain then stay until the system is removed.
            stopLoadNewSegment = true;
            // The stick laid ahead completes the level: the end follows it at once,
            // so it comes under the shovel as the bar fills.
            progress->SetLevelEnd(SegmentsEndPositionZ());
            const LevelSegmentNames* names = SettingUtility::LevelSegmentNames();
            name = names ? names->GetRandomEndSegmentName() : std::string();
            engine::Log::Info("Level distance laid: the end segment {} follows at z={}", name, SegmentsEndPositionZ());
        }
        RequestSegment(name, true);
    }

    if (!allSegmentList.empty()) {
        LevelSegment* first = allSegmentList.front().Get();
        // Measured from the near end: with a hide distance of 100, a segment 60 long goes when its
        // far end is 40 behind the shovel.
        if (first && shovelZ - first->CachedTransform()->Position().z >= setting->SegmentHideDistance()) {
            engine::Log::Info("Segment hidden: {} at z={}", LevelStreaming::ShortName(first->Entity()),
                              first->CachedTransform()->Position().z);
            if (LevelStreaming::observer)
                LevelStreaming::Notify(*first, LevelStreaming::ShortName(first->Entity()), false);
            // Dropping the front leaves the far end where it was: three segments of 100 from z 0
            // end at 0 + 300, the remaining two at 100 + 200.
            allSegmentList.erase(allSegmentList.begin());
            EntityUtility::HideEntity(first->Entity());
        }
    }
}

void InfinityWoodStickLevelGeneratorSystem::OnRemove() {
    SystemBase::OnRemove();
    // Cancelled before the chain is emptied, so no late answer can add a segment that nobody would
    // hide.
    segmentRequests.Clear();
    for (auto& ref : allSegmentList)
        if (LevelSegment* s = ref.Get()) EntityUtility::HideEntity(s->Entity());
    allSegmentList.clear();
}

}  // namespace game
