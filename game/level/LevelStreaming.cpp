/*
 * Holds the chain arithmetic and the placing of pieces that the level's generators share, together
 * with the requests that bring segments in. A generator asks through SegmentRequests, and its
 * callback passes the entity to AppendShownSegment, which works out the chain's end, moves the
 * segment there, records it and tells the observer. Prewarming stands apart from this path: it
 * shows pieces and hides them again without adding them to a chain.
 */
#include "game/level/LevelStreaming.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/entity/EntityLogicBase.h"
#include "game/data/LevelSegmentNames.h"
#include "game/data/SettingUtility.h"
#include "game/entities/EntityGroupName.h"
#include "game/entities/EntityUtility.h"

namespace game {

LevelStreaming::Observer LevelStreaming::observer;

// Adds up lengths instead of asking the last segment, so it holds only while the segments touch. A
// first root at −500 and lengths of 100, 100 and 50 give −250.
float LevelStreaming::SegmentsEndPositionZ(const std::vector<engine::Ref<LevelSegment>>& chain,
                                           float emptyZ) {
    const LevelSegment* first = nullptr;
    float length = 0;
    for (const auto& ref : chain) {
        const LevelSegment* s = ref.Get();
        if (!s) continue;  // gone with the engine at shutdown
        if (!first) first = s;
        length += s->SegmentLength();
    }
    if (!first || !first->CachedTransform()) return emptyZ;
    return first->CachedTransform()->Position().z + length;
}

std::string_view LevelStreaming::ShortName(const framework::Entity* entity) {
    if (!entity) return "?";
    std::string_view name = entity->EntityAssetName();
    // "LevelSegment/WoodStick_4.x" becomes "WoodStick_4". The folder is cut first, so a dot in a
    // folder name does no harm; after that the first dot ends the name.
    size_t slash = name.find_last_of('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    size_t dot = name.find('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

void LevelStreaming::PlaceAt(EntityLogic& logic, float z) {
    if (!logic.CachedTransform()) return;
    // Sets x and y to 0 as well, which brings a segment up from the depth where it waits after
    // being shown.
    logic.CachedTransform()->SetPosition({0, 0, z});
    if (auto* physics = engine::PhysicsWorld::Current()) physics->SyncTransforms();
}

bool LevelStreaming::AppendShownSegment(framework::Entity* entity, const std::string& name,
                                        std::vector<engine::Ref<LevelSegment>>& chain, float emptyZ) {
    auto* segment = entity ? dynamic_cast<LevelSegment*>(entity->Logic()) : nullptr;
    if (!segment) {
        engine::Log::Error("Segment '{}' is not a level segment; it is not placed", name);
        EntityUtility::HideEntity(entity);
        return false;
    }
    // Computed before the segment joins the chain: it starts where the chain ends.
    float z = SegmentsEndPositionZ(chain, emptyZ);
    PlaceAt(*segment, z);
    chain.emplace_back(segment);
    engine::Log::Info("Segment shown: {} at z={}", name, z);
    Notify(*segment, name, true);
    return true;
}

LevelStreaming::Prewarmed LevelStreaming::PrewarmPieces(int instances, const std::function<void()>& step) {
    // Shared with the callbacks, because the requests are detached and may still be answered after
    // this function has stopped waiting and returned.
    auto result = std::make_shared<Prewarmed>();
    const LevelSegmentNames* names = SettingUtility::LevelSegmentNames();
    if (!names) return *result;
    std::vector<std::string> all = names->normalSegmentNameList;
    all.insert(all.end(), names->specialSegmentNameList.begin(), names->specialSegmentNameList.end());
    all.insert(all.end(), names->endSegmentNameList.begin(), names->endSegmentNameList.end());
    auto hide = [result](framework::Entity* entity) {
        // Counted before the null test, so a piece that failed to load does not hold up the wait.
        ++result->arrived;
        if (!entity) return;
        entity->transform()->SetPosition({0, -10000, 0});
        EntityUtility::HideEntity(entity);
    };
    // Detached because a dropped load is cancelled, and nothing here keeps them. Ten names and two
    // instances ask for 20 segments, and the terrain below adds 2.
    for (const std::string& name : all)
        for (int i = 0; i < instances; ++i, ++result->asked)
            EntityUtility::ShowEntity("LevelSegment/" + name, EntityGroupName::LevelSegment, hide).Detach();
    for (int i = 0; i < instances; ++i, ++result->asked)
        EntityUtility::ShowEntity("Terrain", EntityGroupName::SceneBackGround, hide).Detach();
    // Gives up after 600 steps, so the caller may get fewer arrived than asked; the returned
    // counts are a copy and do not follow later arrivals.
    for (int i = 0; i < 600 && result->arrived < result->asked; ++i) step();
    return *result;
}

void SegmentRequests::Request(std::string_view name, EntitySystem::ShowCallback onShown, bool inFolder) {
    // Clears out answered loads first, so the list holds what is still in flight plus the new
    // request.
    std::erase_if(loads, [](const EntityLoad& load) { return !load.Pending(); });
    // Overwrites the path of the previous request; "WoodStick" becomes "LevelSegment/WoodStick",
    // or stays as it is without the folder.
    path.assign(inFolder ? "LevelSegment/" : "").append(name);
    loads.push_back(EntityUtility::ShowEntity(path, EntityGroupName::LevelSegment, std::move(onShown)));
}

}  // namespace game
