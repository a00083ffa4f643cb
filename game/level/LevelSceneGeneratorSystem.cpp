/*
 * Lays terrain pieces end to end and moves the stretch along with the shovel. The initial routine
 * requests a piece, sleeps until its callback has counted an answer, and repeats until the stretch
 * reaches far enough; then the update takes over, appending at the far end and dropping the
 * oldest. Both go through RequestTerrain, which fixes a piece's place when it is asked for, not
 * when it arrives. That holds together because one request is in flight at a time.
 */
#include "game/level/LevelSceneGeneratorSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/entity/EntityLogicBase.h"
#include "game/core/CommonUtility.h"
#include "game/data/SettingUtility.h"
#include "game/entities/EntityGroupName.h"
#include "game/entities/EntityUtility.h"
#include "game/level/LevelStreaming.h"
#include "game/shovel/ShovelEntity.h"

namespace game {

namespace {
constexpr const char* kTerrainName = "Terrain";

float NearZ(const TerrainEntity& t) {
    return t.CachedTransform()->Position().z;
}
}  // namespace

// Leaves `z` untouched when it returns false; the initial routine relies on this to keep its own
// starting value.
bool LevelSceneGeneratorSystem::LastTerrainEnd(float& z) const {
    if (allTerrainEntityList.empty()) return false;
    const TerrainEntity* last = allTerrainEntityList.back().Get();
    if (!last) return false;
    z = NearZ(*last) + last->TerrainLength();
    return true;
}

void LevelSceneGeneratorSystem::RequestTerrain(float z) {
    // Answered loads are dropped here, else the list would grow by one with every piece of the
    // run.
    std::erase_if(terrainLoads, [](const EntityLoad& load) { return !load.Pending(); });
    // `this` is safe: the loads are cancelled when the system is removed or freed.
    terrainLoads.push_back(EntityUtility::ShowEntity(
        kTerrainName, EntityGroupName::SceneBackGround, [this, z](framework::Entity* entity) {
            auto* terrain = entity ? dynamic_cast<TerrainEntity*>(entity->Logic()) : nullptr;
            if (terrain) {
                LevelStreaming::PlaceAt(*terrain, z);
                allTerrainEntityList.emplace_back(terrain);
                engine::Log::Info("Terrain shown at z={}", z);
                LevelStreaming::Notify(*terrain, "Terrain", true);
            } else {
                engine::Log::Error("'{}' is not a terrain; it is not placed", kTerrainName);
                EntityUtility::HideEntity(entity);
            }
            // Both lines run for a refused entity as well: the update may then ask again, and the
            // initial routine wakes instead of waiting for good.
            isLoadingNewTerrain = false;
            ++terrainsAnswered;
        }));
}

void LevelSceneGeneratorSystem::LoadInitialLevelScene(std::function<void()> onComplete) {
    CommonUtility::StartCoroutine(InitialRoutine(std::move(onComplete)));
}

engine::Routine LevelSceneGeneratorSystem::InitialRoutine(std::function<void()> onComplete) {
    engine::Handle<LevelSceneGeneratorSystem> self(this);
    const GameSetting* setting = SettingUtility::GameSetting();
    if (!setting) {
        engine::Log::Error("LevelSceneGeneratorSystem: no game setting; no terrain is laid");
        co_return;
    }
    for (;;) {
        // Each piece starts where the last one ends; the first behind the start.
        float p = -setting->SegmentHideDistance();
        // With a hide distance of 100 and pieces 80 long, the first starts at −100 and the next at
        // −20, then at 60.
        LastTerrainEnd(p);
        int answeredBefore = terrainsAnswered;
        RequestTerrain(p);
        // Looks through the handle, not `this`, since the system may be gone by the time the
        // condition is next tested.
        auto arrived = [self, answeredBefore] {
            return !self || !self->Avaliable() || self->terrainsAnswered != answeredBefore;
        };
        co_await engine::WaitUntil(arrived);
        if (!self || !self->Avaliable()) co_return;  // removed: `this` may be gone
        float end = 0;
        // After a refused piece the end has not moved, so the loop goes round and requests the
        // same place again.
        if (LastTerrainEnd(end) && end > setting->SegmentShowDistance()) break;
    }
    // Opens the update, which until now returned at once and so could not request a piece
    // alongside the routine's.
    isInitialLoaded = true;
    if (onComplete) onComplete();
}

void LevelSceneGeneratorSystem::OnUpdate(float) {
    if (!isInitialLoaded || allTerrainEntityList.empty()) return;
    ShovelEntity* shovel = CommonUtility::GetCurrentShovelEntity();
    if (!shovel || !shovel->CachedTransform()) return;
    const GameSetting* setting = SettingUtility::GameSetting();
    if (!setting) return;
    float shovelZ = shovel->CachedTransform()->Position().z;

    float end = 0;
    if (!isLoadingNewTerrain && LastTerrainEnd(end) && end - shovelZ <= setting->SegmentShowDistance()) {
        // Raised before the request because the callback lowers it; raised afterwards, it could
        // stay up for good if the answer came within the call.
        isLoadingNewTerrain = true;
        RequestTerrain(end);
    }

    TerrainEntity* first = allTerrainEntityList.front().Get();
    // Measured to the far end, strictly: unlike segments, a terrain stays
    // while its far end is exactly the hide distance behind.
    if (first && shovelZ - (NearZ(*first) + first->TerrainLength()) > setting->SegmentHideDistance()) {
        engine::Log::Info("Terrain hidden at z={}", NearZ(*first));
        LevelStreaming::Notify(*first, "Terrain", false);
        // `first` stays usable after the erase, since the list holds references to the terrains,
        // not the terrains themselves.
        allTerrainEntityList.erase(allTerrainEntityList.begin());
        EntityUtility::HideEntity(first->Entity());
    }
}

// Pending loads go first, so that no terrain can join the list after it has been hidden and
// emptied.
void LevelSceneGeneratorSystem::OnRemove() {
    SystemBase::OnRemove();
    terrainLoads.clear();  // what has not arrived never will
    for (auto& ref : allTerrainEntityList)
        if (TerrainEntity* t = ref.Get()) EntityUtility::HideEntity(t->Entity());
    allTerrainEntityList.clear();
}

}  // namespace game
