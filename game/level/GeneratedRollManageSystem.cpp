/*
 * Follows the rolls in play from the event that announces them until they are retired to the pool
 * or destroyed. Each update checks the listed rolls against one view of the shovel and camera, and
 * takes out those that fell too low or were left behind out of sight. Before a level, the pool is
 * stocked with spare rolls sized from the level's length, the shovel's speed and the frame time.
 * The list holds references that turn null when a roll is destroyed elsewhere. Removal destroys
 * the listed rolls, clears the pool and ends the subscription.
 */
#include "game/level/GeneratedRollManageSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/data/GameSetting.h"
#include "game/data/LevelDistanceTable.h"
#include "game/data/SettingUtility.h"
#include "game/data/ShovelSetting.h"
#include "game/roll/Roll.h"
#include "game/shovel/ShovelEntity.h"
#include "game/stick/StickPattern.h"

#include <algorithm>

namespace game {

namespace {
// Accepts null and objects already being destroyed, so callers can pass the result of a
// reference's Get() unchecked.
void DestroyRoll(Roll* roll) {
    // The whole object goes: meshes, collider and body with it.
    if (roll && roll->gameObject() && !roll->gameObject()->IsDestroying())
        engine::Object::Destroy(roll->gameObject());
}
}  // namespace

void GeneratedRollManageSystem::RetireRoll(Roll* roll) {
    // A false answer means the pool did not take the roll, so it has no keeper left and is
    // destroyed here.
    if (!rollPool.Retire(roll)) DestroyRoll(roll);
}

namespace {
/// The roll setting of the level's stick (the first pattern that grows an
/// ordinary roll); null when the level has none yet.
std::shared_ptr<RollGenerateSetting> LevelRollSetting() {
    engine::Engine* engine = engine::Engine::Instance();
    if (!engine) return nullptr;
    // Tests each component of each object until one matches, a cost meant for level preparation
    // and not for every frame.
    for (const auto& owned : engine->Objects()) {
        if (owned->IsDestroying()) continue;
        for (const auto& c : owned->Components()) {
            auto* pattern = dynamic_cast<StickPattern*>(c.get());
            if (pattern && pattern->RollGenerateSetting() && !pattern->RollGenerateSetting()->isEndRoll)
                return pattern->RollGenerateSetting();
        }
    }
    return nullptr;
}
}  // namespace

// Must run once the level's stick exists: without its roll setting nothing is prepared and the
// pool stays as it was.
void GeneratedRollManageSystem::PrepareLevelRolls(RollPool& pool, int level) {
    std::shared_ptr<RollGenerateSetting> setting = LevelRollSetting();
    if (!setting) return;
    // The speed of 5 and the distance of 100 below are fallbacks for when no shovel or game
    // setting is available.
    float speed = 5;
    if (ShovelEntity* shovel = CommonUtility::GetCurrentShovelEntity())
        if (const auto& s = shovel->ShovelSetting()) speed = s->MoveSpeed();
    float ahead = 100;
    if (const GameSetting* game = SettingUtility::GameSetting()) ahead = game->SegmentShowDistance();
    float frame = engine::Time::DeltaTime();
    // Written as a negated comparison so that a NaN frame time is replaced as well as zero or a
    // negative one.
    if (!(frame > 0)) frame = 1.0f / 60.0f;
    // The longest roll is taken to span the whole level plus the stretch shown ahead: 500 and 100
    // give 600. A negative show distance counts as 0.
    const float longest = LevelDistanceTable::GetCompleteDistance(level) + std::max(ahead, 0.0f);
    const int roomFaces =
        static_cast<int>(static_cast<float>(RollPool::FacesForDistance(*setting, longest, speed, frame)) * kRoomMargin);
    const std::size_t before = pool.Count();
    // Both batches get the same room, enough for the longest roll; they differ in how many rolls
    // are made and how far each is already wound.
    pool.Prepare(setting, kLongSpareRolls, RollPool::DegreeForDistance(*setting, kLongSpareDistance, speed, frame),
                 roomFaces);
    pool.Prepare(setting, kSpareRolls, RollPool::DegreeForDistance(*setting, kShortSpareDistance, speed, frame),
                 roomFaces);
    engine::Log::Info("Level {}: {} spare rolls made; room for a roll of {} cross-sections ({} KB)", level,
                      pool.Count() - before, pool.Room().FaceRoom(), pool.Room().Bytes() / 1024);
}

void GeneratedRollManageSystem::OnAdd() {
    rollPool.MakeCurrent();
    // Room for more rolls in play at once than a level has, so a throw does not grow it.
    allGeneratedRollList.reserve(RollPool::kSize);
    auto* ev = Framework::Event();
    // A second subscription would list each new roll twice, so an existing one is kept. The pool
    // has been made current by then, even when there is no event component.
    if (!ev || rollGeneratedSubscription) return;
    rollGeneratedSubscription = ev->Subscribe<&GeneratedRollManageSystem::OnRollGenerated>(this);
}

void GeneratedRollManageSystem::OnRollGenerated(void*, const OnRollGeneratedEventArgs& generated) {
    if (!generated.roll) return;
    allGeneratedRollList.emplace_back(generated.roll);
}

// The two flags stay false for whatever is missing, and IsOutOfPlay then keeps every roll.
GeneratedRollManageSystem::PlayView GeneratedRollManageSystem::CurrentPlayView() {
    PlayView view;
    if (ShovelEntity* shovel = CommonUtility::GetCurrentShovelEntity()) {
        if (engine::Transform* t = shovel->CachedTransform()) {
            view.hasShovel = true;
            view.shovelPosition = t->Position();
            view.shovelForward = t->Forward();
            if (const auto& setting = shovel->ShovelSetting()) view.shovelSpeed = setting->MoveSpeed();
        }
    }
    if (engine::Camera* camera = engine::Camera::Main()) {
        view.hasCamera = true;
        // Projection times view maps world space to clip space, so the frustum can be tested
        // against world positions directly.
        view.frustum = engine::Frustum::FromViewProjection(camera->ProjectionMatrix() *
                                                           camera->WorldToCameraMatrix());
    }
    return view;
}

bool GeneratedRollManageSystem::IsOutOfPlay(engine::Vector3 position, float radius, engine::Vector3 velocity,
                                            const PlayView& view) {
    if (!view.hasShovel || !view.hasCamera) return false;
    const float reach = std::max(radius, 0.0f) + kRetireMargin;
    // Signed distance along the shovel's forward direction, negative behind it; a sideways offset
    // does not count. With a reach of 5, a roll at -4 stays in play, while one at -6 goes on to
    // the speed and sight tests.
    const float ahead = engine::Dot(position - view.shovelPosition, view.shovelForward);
    if (ahead > -reach) return false;
    // One catching up with the shovel may yet come back into sight.
    if (engine::Dot(velocity, view.shovelForward) > view.shovelSpeed) return false;
    engine::Bounds box{position, engine::Vector3(reach)};
    return !view.frustum.Intersects(box);
}

// The view is copied, so the caller's object may go afterwards; null returns to the live shovel
// and camera.
void GeneratedRollManageSystem::OverridePlayView(const PlayView* view) {
    if (view)
        viewOverride = *view;
    else
        viewOverride.reset();
}

void GeneratedRollManageSystem::OnUpdate(float) {
    if (allGeneratedRollList.empty()) return;
    const PlayView view = viewOverride ? *viewOverride : CurrentPlayView();
    // Backwards, so removing an entry leaves the ones still to visit in place.
    for (size_t i = allGeneratedRollList.size(); i-- > 0;) {
        Roll* roll = allGeneratedRollList[i].Get();
        if (!roll || roll->gameObject()->IsDestroying()) {
            // Destroyed by something else: nothing left to do for it.
            allGeneratedRollList.erase(allGeneratedRollList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        engine::Transform* t = roll->transform();
        const engine::Vector3 position = t->Position();
        // The fall limit applies even without a shovel or camera, unlike the out-of-play test.
        bool gone = position.y < kFallLimitY;
        if (!gone && view.hasShovel) {
            const engine::Vector3 scale = t->LossyScale();
            // The largest axis without its sign gives a radius that covers the roll in any
            // direction: radius 3 with scale (1, -2, 1) counts as 6.
            const float size = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
            const engine::Rigidbody* body = roll->Rigidbody();
            const engine::Vector3 velocity = body ? body->Velocity() : engine::Vector3(0, 0, 0);
            gone = IsOutOfPlay(position, roll->radius * size, velocity, view);
        }
        if (gone) {
            RetireRoll(roll);
            allGeneratedRollList.erase(allGeneratedRollList.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Rolls in play are destroyed instead of retired, so none goes back into the pool that is emptied
// right after.
void GeneratedRollManageSystem::ClearAllRolls() {
    for (auto& roll : allGeneratedRollList) DestroyRoll(roll.Get());
    allGeneratedRollList.clear();
    rollPool.Clear();
}

void GeneratedRollManageSystem::OnRemove() {
    SystemBase::OnRemove();
    ClearAllRolls();
    rollPool.Withdraw();
    // OnAdd returns early while a subscription is held, so it has to be released here for a later
    // add to listen again.
    rollGeneratedSubscription.Reset();
}

}  // namespace game
