/*
 * Requests a fixed set of segments at once and lines them up as the answers come in. Each answer
 * is positioned from the segments already listed and then joins the list, so arrival order, not
 * request order, decides the layout.
 */
#include "game/level/TestLevelGenerateSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/entity/EntityLogicBase.h"
#include "game/entities/EntityGroupName.h"
#include "game/entities/EntityUtility.h"
#include "game/level/LevelStreaming.h"

namespace game {

void TestLevelGenerateSystem::OnRemove() {
    SystemBase::OnRemove();
    // What has not arrived never will; what arrived stays until the scene goes.
    segmentRequests.Clear();
}

void TestLevelGenerateSystem::LoadInitTrunks() {
    for (int i = 0; i < kSegmentCount; ++i) {
        // Even indices take the plain segment and odd ones the end segment, five of each.
        const char* name = i % 2 == 1 ? testSegmentName : normalSegmentName;
        // `this` is safe: the loads are cancelled when the system is removed or freed.
        segmentRequests.Request(
            name,
            [this, name](framework::Entity* entity) {
                auto* segment = entity ? dynamic_cast<LevelSegment*>(entity->Logic()) : nullptr;
                if (!segment) {
                    engine::Log::Error("Test segment '{}' is not a level segment; it is left out", name);
                    EntityUtility::HideEntity(entity);
                    return;
                }
                // Must come before the segment is listed, or its own length would be added to its
                // offset.
                SetNewSegmentPosition(segment->CachedTransform());
                // Brings the physics world in line with the move just made.
                if (auto* physics = engine::PhysicsWorld::Current()) physics->SyncTransforms();
                levelSegmentList.emplace_back(segment);
                engine::Log::Info("Segment shown: {} at z={}", LevelStreaming::ShortName(entity),
                                  segment->CachedTransform()->Position().z);
            },
            false);
    }
}

void TestLevelGenerateSystem::SetNewSegmentPosition(engine::Transform* segmentTransform) const {
    if (!segmentTransform) return;
    const LevelSegment* first = levelSegmentList.empty() ? nullptr : levelSegmentList.front().Get();
    if (!first) {
        segmentTransform->SetPosition({0, 0, 0});
        return;
    }
    // With listed lengths of 30 and 20, the next segment goes 30 + 50 + 20 + 50 = 150 beyond the
    // first one's position.
    float s = 0;
    for (const auto& ref : levelSegmentList)
        if (const LevelSegment* segment = ref.Get()) s += segment->SegmentLength() + kGap;
    segmentTransform->SetPosition(first->CachedTransform()->Position() + engine::Vector3(0, 0, s));
}

}  // namespace game
