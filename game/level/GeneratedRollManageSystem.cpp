#include "game/level/GeneratedRollManageSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/data/ShovelSetting.h"
#include "game/roll/Roll.h"
#include "game/roll/RollParts.h"
#include "game/shovel/ShovelEntity.h"
#include "tween/Tweens.h"

#include <algorithm>

namespace game {

using framework::EventHandler;

namespace {
void DestroyRoll(Roll* roll) {
    // The whole object goes: meshes, collider and body with it.
    if (roll && roll->gameObject() && !roll->gameObject()->IsDestroying())
        engine::Object::Destroy(roll->gameObject());
}
}  // namespace

GeneratedRollManageSystem::~GeneratedRollManageSystem() {
    Unsubscribe();
}

void GeneratedRollManageSystem::RetireRoll(Roll* roll) {
    engine::GameObject* go = roll ? roll->gameObject() : nullptr;
    if (!go || go->IsDestroying()) return;
    if (!roll->parts || roll->parts->root != go || !roll->parts->Intact() || rollPool.size() >= kRollPoolSize) {
        DestroyRoll(roll);
        return;
    }
    if (rollPool.capacity() < kRollPoolSize) rollPool.reserve(kRollPoolSize);
    // A tween left on the root would stop by itself once the root was gone.
    tween::Tweens::Kill(go->transform());
    rollPool.push_back(std::move(roll->parts));
    // Leaves the world at the frame's end, as a destroyed roll would.
    engine::Object::Recycle(go);
}

std::unique_ptr<RollParts> GeneratedRollManageSystem::TakeRollParts() {
    for (size_t i = rollPool.size(); i-- > 0;) {
        RollParts& p = *rollPool[i];
        engine::GameObject* go = p.root.Get();
        if (go && go->IsDestroying()) continue;  // retired this frame: ready after its end
        if (!go || !p.Intact()) {
            // Destroyed with the scene, or a piece of it was.
            if (go) engine::Object::Destroy(go);
            rollPool.erase(rollPool.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        std::unique_ptr<RollParts> parts = std::move(rollPool[i]);
        rollPool.erase(rollPool.begin() + static_cast<std::ptrdiff_t>(i));
        // A growing roll has no colliders, body or behaviour yet.
        parts->outsideCollider->SetEnabled(false);
        parts->sideCollider->SetEnabled(false);
        parts->body->SetEnabled(false);
        parts->roll->SetEnabled(false);
        go->SetActive(true);
        return parts;
    }
    return nullptr;
}

void GeneratedRollManageSystem::OnAdd() {
    auto* ev = Framework::Event();
    if (!ev || subscribed) return;
    ev->Subscribe(GameEventID::OnRollGenerated,
                  EventHandler::Bind<&GeneratedRollManageSystem::OnRollGenerated>(this));
    subscribed = true;
}

void GeneratedRollManageSystem::Unsubscribe() {
    auto* ev = Framework::Event();
    if (subscribed && ev)
        ev->Unsubscribe(GameEventID::OnRollGenerated,
                        EventHandler::Bind<&GeneratedRollManageSystem::OnRollGenerated>(this));
    subscribed = false;
}

void GeneratedRollManageSystem::OnRollGenerated(void*, const framework::GameEventArgs& e) {
    auto* generated = dynamic_cast<const OnRollGeneratedEventArgs*>(&e);
    if (!generated || !generated->roll) return;
    allGeneratedRollList.emplace_back(generated->roll);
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
    for (auto& parts : rollPool)
        if (engine::GameObject* go = parts->root.Get()) engine::Object::Destroy(go);
    rollPool.clear();
}

void GeneratedRollManageSystem::OnRemove() {
    SystemBase::OnRemove();
    ClearAllRolls();
    Unsubscribe();
}

}  // namespace game
