#include "game/entities/EntitySystem.h"

#include "framework/entity/EntityComponent.h"
#include "framework/entity/EntityEventArgs.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "engine/core/Log.h"
#include "game/core/AssetPathUtility.h"

namespace game {

using framework::EventHandler;

EntitySystem::ShowEntityCallbacks* EntitySystem::ShowEntityCallbacks::Create(ShowCallback onShowComplete) {
    auto* r = framework::ReferencePool::Acquire<ShowEntityCallbacks>();
    r->onShowComplete = std::move(onShowComplete);
    return r;
}

EntitySystem::EntitySystem() {
    avaliable = true;
    if (auto* ev = Framework::Event()) {
        ev->Subscribe(framework::FrameworkEventID::ShowEntitySuccess,
                      EventHandler::Bind<&EntitySystem::OnShowEntitySuccess>(this));
        ev->Subscribe(framework::FrameworkEventID::ShowEntityFailure,
                      EventHandler::Bind<&EntitySystem::OnShowEntityFailure>(this));
        subscribed = true;
    }
}

EntitySystem::~EntitySystem() {
    // The event pool would otherwise call into freed memory at the next show notice.
    if (subscribed) EntitySystem::OnRemove();
}

void EntitySystem::OnRemove() {
    SystemBase::OnRemove();
    if (!subscribed) return;
    subscribed = false;
    if (auto* ev = Framework::Event()) {
        ev->Unsubscribe(framework::FrameworkEventID::ShowEntitySuccess,
                        EventHandler::Bind<&EntitySystem::OnShowEntitySuccess>(this));
        ev->Unsubscribe(framework::FrameworkEventID::ShowEntityFailure,
                        EventHandler::Bind<&EntitySystem::OnShowEntityFailure>(this));
    }
}

const std::string& EntitySystem::FullAssetPath(std::string_view relative) {
    for (const auto& [name, full] : assetPaths)
        if (name == relative) return full;
    std::string name(relative);
    std::string full = AssetPathUtility::GetEntityAssetPath(name);
    assetPaths.emplace_back(std::move(name), std::move(full));
    return assetPaths.back().second;
}

int EntitySystem::ShowEntity(std::string_view entityAssetPath, const std::string& groupName,
                             ShowCallback onShowComplete) {
    auto* callbacks = ShowEntityCallbacks::Create(std::move(onShowComplete));
    int id = ++entityId;
    callbacks->entityId = id;
    if (auto* manager = Framework::Entity()) {
        pending.push_back(callbacks);
        manager->ShowEntity(id, FullAssetPath(entityAssetPath), groupName, 1,
                            framework::UserData(callbacks));
    } else {
        engine::Log::Error("EntitySystem: no entity manager; entity '{}' is not shown", entityAssetPath);
        framework::ReferencePool::Release(callbacks);  // nobody would ever answer it
    }
    return id;
}

bool EntitySystem::IsEntityLoading(int id) const {
    auto* manager = Framework::Entity();
    return manager && manager->IsLoadingEntity(id);
}

void EntitySystem::HideEntity(framework::Entity* entity) {
    if (auto* manager = Framework::Entity()) manager->HideEntity(entity);
}

void EntitySystem::HideEntity(int id) {
    if (id <= 0) return;
    auto* manager = Framework::Entity();
    if (!manager) return;
    bool cancelling = manager->IsLoadingEntity(id);
    manager->HideEntity(id);
    if (!cancelling) return;
    // A cancelled request is never answered: its record goes back now.
    for (ShowEntityCallbacks* c : pending)
        if (c->entityId == id) {
            Forget(c);
            framework::ReferencePool::Release(c);
            return;
        }
}

void EntitySystem::Forget(ShowEntityCallbacks* callbacks) {
    for (auto it = pending.begin(); it != pending.end(); ++it)
        if (*it == callbacks) {
            pending.erase(it);
            return;
        }
}

namespace {
EntitySystem::ShowEntityCallbacks* CallbacksOf(const framework::UserData& data) {
    auto* const* p = std::any_cast<EntitySystem::ShowEntityCallbacks*>(&data);
    return p ? *p : nullptr;
}
}  // namespace

void EntitySystem::OnShowEntitySuccess(void*, const framework::GameEventArgs& e) {
    auto* notice = dynamic_cast<const framework::ShowEntitySuccessEventArgs*>(&e);
    if (!notice) return;
    ShowEntityCallbacks* callbacks = CallbacksOf(notice->userData);
    if (!callbacks) return;
    Forget(callbacks);
    if (callbacks->onShowComplete) callbacks->onShowComplete(notice->entity.Get());
    framework::ReferencePool::Release(callbacks);
}

void EntitySystem::OnShowEntityFailure(void*, const framework::GameEventArgs& e) {
    auto* notice = dynamic_cast<const framework::ShowEntityFailureEventArgs*>(&e);
    if (!notice) return;
    ShowEntityCallbacks* callbacks = CallbacksOf(notice->userData);
    if (!callbacks) return;
    Forget(callbacks);
    if (callbacks->onShowFailure) callbacks->onShowFailure();
    framework::ReferencePool::Release(callbacks);
}

}  // namespace game
