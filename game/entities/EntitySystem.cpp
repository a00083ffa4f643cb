/*
 * Matches each entity show with the notice that answers it. A pooled record goes out with the
 * request as user data and also sits in `pending` until a success or failure notice, or a hide
 * while still loading, takes it out and gives it back to the pool. Each path must Forget the
 * record before it Releases it. EntityLoad looks the record up by id and holds no pointer to it,
 * since a released record can serve another request.
 */
#include "game/entities/EntitySystem.h"

#include "framework/entity/EntityComponent.h"
#include "framework/entity/EntityEventArgs.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "engine/core/Log.h"
#include "game/core/AssetPathUtility.h"

namespace game {

EntitySystem::ShowEntityCallbacks* EntitySystem::ShowEntityCallbacks::Create(ShowCallback onShowComplete) {
    auto* r = framework::ReferencePool::Acquire<ShowEntityCallbacks>();
    r->onShowComplete = std::move(onShowComplete);
    return r;
}

EntitySystem::EntitySystem() {
    avaliable = true;
    if (auto* ev = Framework::Event()) {
        subscriptions = {
            ev->Subscribe<&EntitySystem::OnShowEntitySuccess>(this),
            ev->Subscribe<&EntitySystem::OnShowEntityFailure>(this),
        };
    }
}

void EntitySystem::OnRemove() {
    SystemBase::OnRemove();
    // Dropping the subscriptions stops the notices, so the handlers no longer run on a removed
    // system.
    subscriptions = {};
}

EntityLoad::EntityLoad(EntitySystem* system, int id) : system(system), id(id) {}

void EntityLoad::Cancel() {
    if (EntitySystem* s = system.Get()) s->Cancel(id);
    Release();
}

bool EntityLoad::Pending() const {
    EntitySystem* s = system.Get();
    if (!s) return false;
    EntitySystem::ShowEntityCallbacks* c = s->FindPending(id);
    // An answered request has left the list, but one cancelled after its entity was made stays
    // until its notice comes.
    return c && !c->cancelled;
}

EntitySystem::ShowEntityCallbacks* EntitySystem::FindPending(int id) const {
    for (ShowEntityCallbacks* c : pending)
        if (c->entityId == id) return c;
    return nullptr;
}

void EntitySystem::Cancel(int id) {
    ShowEntityCallbacks* c = FindPending(id);
    if (!c) return;  // answered already
    if (IsEntityLoading(id)) {
        HideEntity(id);  // stops the load and gives the record back
        return;
    }
    // Made, its notice still on the way: nobody takes the entity.
    c->onShowComplete = nullptr;
    c->onShowFailure = nullptr;
    // The record stays in `pending` because the notice still carries its pointer;
    // OnShowEntitySuccess reads this flag and hides the entity.
    c->cancelled = true;
}

// The reference points into assetPaths and holds only until a new name is added, as emplace_back
// may move the entries.
const std::string& EntitySystem::FullAssetPath(std::string_view relative) {
    for (const auto& [name, full] : assetPaths)
        if (name == relative) return full;
    std::string name(relative);
    std::string full = AssetPathUtility::GetEntityAssetPath(name);
    assetPaths.emplace_back(std::move(name), std::move(full));
    return assetPaths.back().second;
}

EntityLoad EntitySystem::ShowEntity(std::string_view entityAssetPath, const std::string& groupName,
                                    ShowCallback onShowComplete) {
    auto* callbacks = ShowEntityCallbacks::Create(std::move(onShowComplete));
    int id = ++entityId;
    callbacks->entityId = id;
    if (auto* manager = Framework::Entity()) {
        // Listed before the manager is called, so an answer given during that call would already
        // find the record in the list.
        pending.push_back(callbacks);
        manager->ShowEntity(id, FullAssetPath(entityAssetPath), groupName, 1,
                            framework::UserData(callbacks));
    } else {
        engine::Log::Error("EntitySystem: no entity manager; entity '{}' is not shown", entityAssetPath);
        framework::ReferencePool::Release(callbacks);  // nobody would ever answer it
    }
    return EntityLoad(this, id);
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
    // Asked before the hide, which ends the loading. If the id was not loading, a record still
    // listed is left to its notice.
    bool cancelling = manager->IsLoadingEntity(id);
    manager->HideEntity(id);
    if (!cancelling) return;
    // A cancelled request is never answered: its record goes back now.
    for (ShowEntityCallbacks* c : pending)
        if (c->entityId == id) {
            // Forget erases from the vector this loop walks, so the loop must end right after.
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
    // The pointer form of any_cast gives null on another type instead of throwing, so notices
    // carrying other user data are skipped.
    auto* const* p = std::any_cast<EntitySystem::ShowEntityCallbacks*>(&data);
    return p ? *p : nullptr;
}
}  // namespace

void EntitySystem::OnShowEntitySuccess(void*, const framework::ShowEntitySuccessEventArgs& notice) {
    ShowEntityCallbacks* callbacks = CallbacksOf(notice.userData);
    if (!callbacks) return;
    // Out of the list before the callback runs: inside it Pending() is already false and
    // cancelling the load finds nothing, so the record is not released twice.
    Forget(callbacks);
    if (callbacks->cancelled) {
        if (framework::Entity* entity = notice.entity.Get()) HideEntity(entity);
    } else if (callbacks->onShowComplete) {
        callbacks->onShowComplete(notice.entity.Get());
    }
    framework::ReferencePool::Release(callbacks);
}

void EntitySystem::OnShowEntityFailure(void*, const framework::ShowEntityFailureEventArgs& notice) {
    ShowEntityCallbacks* callbacks = CallbacksOf(notice.userData);
    if (!callbacks) return;
    Forget(callbacks);
    if (callbacks->onShowFailure) callbacks->onShowFailure();
    framework::ReferencePool::Release(callbacks);
}

}  // namespace game
