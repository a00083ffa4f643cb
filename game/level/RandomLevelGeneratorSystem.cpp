/*
 * Builds a chain of segments along z and keeps it moving with the shovel. A coroutine lays the
 * first stretch, requesting a segment and waiting until it is placed before asking for the next;
 * OnUpdate then takes over, appending at the far end and hiding at the near one. Both paths draw
 * names from the same run state and send them through RequestSegment, whose answer places the
 * segment and releases whichever path was waiting. The two loading flags keep the paths from
 * overlapping, so LoadLevelInitialSegments belongs before streaming begins.
 */
#include "game/level/RandomLevelGeneratorSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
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

float RandomLevelGeneratorSystem::SegmentsEndPositionZ() const {
    return LevelStreaming::SegmentsEndPositionZ(allSegmentList, firstSegmentPositionZ);
}

// Every call advances the pattern, so call it once per segment actually requested. If a run of 3
// is drawn, this call and the next two return the same name, the fourth returns a special one and
// the fifth draws a new run. Without the names it returns an empty string and leaves the pattern
// untouched.
std::string RandomLevelGeneratorSystem::GetRandomSegmentName() {
    const LevelSegmentNames* names = SettingUtility::LevelSegmentNames();
    if (!names) {
        engine::Log::Error("RandomLevelGeneratorSystem: the segment names are not loaded");
        return {};
    }
    if (nextSegmentCanBeSpecialSegment && currentSpawnNormalSegmentRemained == 0) {
        nextSegmentCanBeSpecialSegment = false;
        return names->GetRandomSpecialSegmentName();
    }
    if (currentSpawnNormalSegmentRemained > 0) {
        --currentSpawnNormalSegmentRemained;
        return currentSpawnNormalSegmentName;
    }
    currentSpawnNormalSegmentName = names->GetRandomNormalSegmentName();
    nextSegmentCanBeSpecialSegment = true;
    int minRun = 1, maxRun = 1;
    if (const GameSetting* setting = SettingUtility::GameSetting()) {
        minRun = setting->NormalSegmentMinSequence();
        maxRun = setting->NormalSegmentMaxSequence();
    }
    // A run has at least one segment, and a reversed range is read as its two ends.
    if (maxRun < minRun) std::swap(minRun, maxRun);
    // Raising the lower end can push it past the upper one, so that is checked again: a range of
    // -3 to 0 becomes 1 to 1.
    if (minRun < 1) minRun = 1;
    if (maxRun < minRun) maxRun = minRun;
    // The upper bound is passed as maxRun + 1 because the integer Range excludes it; 2 and 4 give
    // 2, 3 or 4.
    int n = engine::Random::Range(minRun, maxRun + 1);
    // The name returned now is already the first of the run.
    currentSpawnNormalSegmentRemained = n - 1;
    return currentSpawnNormalSegmentName;
}

void RandomLevelGeneratorSystem::RequestSegment(const std::string& name, bool streamed) {
    // `this` is safe: the requests are cancelled when the system is removed or freed.
    segmentRequests.Request(name, [this, name, streamed](framework::Entity* entity) {
        // Anything but a segment leaves the initial routine waiting.
        if (OnSegmentShown(entity, name, streamed) && !streamed) ++initialSegmentsPlaced;
    });
}

bool RandomLevelGeneratorSystem::OnSegmentShown(framework::Entity* entity, const std::string& name,
                                                bool streamed) {
    bool placed = LevelStreaming::AppendShownSegment(entity, name, allSegmentList, firstSegmentPositionZ);
    // Lowered even when nothing was placed, so a later frame can request another segment instead
    // of streaming stalling.
    if (streamed) isLoadingSegment = false;
    return placed;
}

void RandomLevelGeneratorSystem::LoadLevelInitialSegments(std::function<void()> onComplete) {
    CommonUtility::StartCoroutine(InitialRoutine(std::move(onComplete)));
}

// onComplete is taken by value so that it lives in the coroutine across the waits. It is not
// called when the setting is missing or the system is removed midway.
engine::Routine RandomLevelGeneratorSystem::InitialRoutine(std::function<void()> onComplete) {
    engine::Handle<RandomLevelGeneratorSystem> self(this);
    const GameSetting* setting = SettingUtility::GameSetting();
    if (!setting) {
        engine::Log::Error("RandomLevelGeneratorSystem: no game setting; the level cannot be built");
        co_return;
    }
    firstSegmentPositionZ = setting->FirstSegmentPositionZ();
    isLoadingInitialSegments = true;
    for (;;) {
        // Read before the request, so an answer arriving during the call itself still counts as a
        // change.
        int placedBefore = initialSegmentsPlaced;
        RequestSegment(GetRandomSegmentName(), false);
        auto arrived = [self, placedBefore] {
            return !self || !self->Avaliable() || self->initialSegmentsPlaced != placedBefore;
        };
        co_await engine::WaitUntil(arrived);
        if (!self || !self->Avaliable()) co_return;  // removed: `this` may be gone
        // The end is compared as a world z, not as a distance from the shovel. An end exactly at
        // the show distance still gets one more segment.
        if (SegmentsEndPositionZ() > setting->SegmentShowDistance()) break;
    }
    // Cleared before the callback, which therefore finds the system ready to stream.
    isLoadingInitialSegments = false;
    if (onComplete) onComplete();
}

void RandomLevelGeneratorSystem::OnUpdate(float) {
    if (isLoadingInitialSegments || isLoadingSegment) return;
    const GameSetting* setting = SettingUtility::GameSetting();
    if (!setting) return;
    ShovelEntity* shovel = CommonUtility::GetCurrentShovelEntity();
    if (!shovel || !shovel->CachedTransform()) return;
    if (stopLoadNewSegment) return;
    float shovelZ = shovel->CachedTransform()->Position().z;

    // With the end at z 120, the shovel at 30 and a show distance of 100, 90 units remain and a
    // segment is due.
    if (SegmentsEndPositionZ() - shovelZ <= setting->SegmentShowDistance()) {
        // Before the run starts there is no progress system, and nothing streams.
        if (auto* progress = SystemEntry::GetSystem<LevelProgressSystem>(SystemID::LevelProgressSystem)) {
            std::string name;
            if (progress->IsLevelEndDue(SegmentsEndPositionZ() - shovelZ)) {
                stopLoadNewSegment = true;
            // The stick laid ahead completes the level: the end follows it at once,
            // so it comes under the shovel as the bar fills.
            progress->SetLevelEnd(SegmentsEndPositionZ());
                const LevelSegmentNames* names = SettingUtility::LevelSegmentNames();
                name = names ? names->GetRandomEndSegmentName() : std::string();
                engine::Log::Info("Level distance laid: the end segment {} follows at z={}", name, SegmentsEndPositionZ());
            } else {
                name = GetRandomSegmentName();
            }
            // Raised before the request: an answer given inside the call would lower it first, and
            // raising it afterwards would block streaming.
            isLoadingSegment = true;
            RequestSegment(name, true);
        }
    }

    if (!allSegmentList.empty()) {
        LevelSegment* first = allSegmentList.front().Get();
        // Measured to the near end: a segment goes once the shovel is that far into it.
        if (first && shovelZ - first->CachedTransform()->Position().z >= setting->SegmentHideDistance()) {
            engine::Log::Info("Segment hidden: {} at z={}", LevelStreaming::ShortName(first->Entity()),
                              first->CachedTransform()->Position().z);
            if (LevelStreaming::observer)
                LevelStreaming::Notify(*first, LevelStreaming::ShortName(first->Entity()), false);
            // Leaves the list before it is hidden, so the chain does not include a segment that is
            // going away.
            allSegmentList.erase(allSegmentList.begin());
            EntityUtility::HideEntity(first->Entity());
        }
    }
}

void RandomLevelGeneratorSystem::OnRemove() {
    SystemBase::OnRemove();
    // Cancelled first, so no late answer can add a segment to a chain being taken down.
    segmentRequests.Clear();
    for (auto& ref : allSegmentList)
        if (LevelSegment* s = ref.Get()) EntityUtility::HideEntity(s->Entity());
    allSegmentList.clear();
}

}  // namespace game
