#include "game/level/GeneratedRollManageSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/data/ShovelSetting.h"
#include "game/roll/Roll.h"
#include "game/shovel/ShovelEntity.h"

#include <algorithm>

namespace game {

namespace {
void DestroyRoll(Roll* roll) {
    // The whole object goes: meshes, collider and body with it.
    if (roll && roll->gameObject() && !roll->gameObject()->IsDestroying())
        engine::Object::Destroy(roll->gameObject());
}
}  // namespace

void GeneratedRollManageSystem::RetireRoll(Roll* roll) {
    if (!rollPool.Retire(roll)) DestroyRoll(roll);
}

void GeneratedRollManageSystem::OnAdd() {
    rollPool.MakeCurrent();
    auto* ev = Framework::Event();
    if (!ev || rollGeneratedSubscription) return;
    rollGeneratedSubscription = ev->Subscribe<&GeneratedRollManageSystem::OnRollGenerated>(this);
}

void GeneratedRollManageSystem::OnRollGenerated(void*, const OnRollGeneratedEventArgs& generated) {
    if (!generated.roll) return;
    allGeneratedRollList.emplace_back(generated.roll);
}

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
        view.frustum = engine::Frustum::FromViewProjection(camera->ProjectionMatrix() *
                                                           camera->WorldToCameraMatrix());
    }
    return view;
}

bool GeneratedRollManageSystem::IsOutOfPlay(engine::Vector3 position, float radius, engine::Vector3 velocity,
                                            const PlayView& view) {
    if (!view.hasShovel || !view.hasCamera) return false;
    const float reach = std::max(radius, 0.0f) + kRetireMargin;
    const float ahead = engine::Dot(position - view.shovelPosition, view.shovelForward);
    if (ahead > -reach) return false;
    // One catching up with the shovel may yet come back into sight.
    if (engine::Dot(velocity, view.shovelForward) > view.shovelSpeed) return false;
    engine::Bounds box{position, engine::Vector3(reach)};
    return !view.frustum.Intersects(box);
}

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
        bool gone = position.y < kFallLimitY;
        if (!gone && view.hasShovel) {
            const engine::Vector3 scale = t->LossyScale();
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

void GeneratedRollManageSystem::ClearAllRolls() {
    for (auto& roll : allGeneratedRollList) DestroyRoll(roll.Get());
    allGeneratedRollList.clear();
    rollPool.Clear();
}

void GeneratedRollManageSystem::OnRemove() {
    SystemBase::OnRemove();
    ClearAllRolls();
    rollPool.Withdraw();
    rollGeneratedSubscription.Reset();
}

}  // namespace game
