// The game's side of entity loading: hands out entity ids (from 1, never
// reused), asks the entity manager to show a template into a group, and
// turns the manager's success and failure notices back into the caller's
// callback, through a pooled callbacks record that rides along as user data.
//
// A show is held through the EntityLoad it returns: dropping it cancels the
// show, and the callback never runs (an entity already made for it goes back
// hidden). A requester that keeps its loads as members is therefore never
// called back after it went. A show whose callback needs nobody (a floating
// score) is let go with Detach().
#pragma once

#include "engine/core/Handle.h"
#include "framework/core/InplaceFunction.h"
#include "framework/core/ReferencePool.h"
#include "framework/event/Subscription.h"
#include "framework/entity/EntityEventArgs.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace framework {
class Entity;
}

namespace game {

class EntitySystem;

/// One entity show not answered yet; cancels it when destroyed or reassigned.
/// Empty once answered, cancelled or detached.
class [[nodiscard]] EntityLoad {
public:
    EntityLoad() = default;
    EntityLoad(EntityLoad&& other) noexcept : system(other.system), id(other.id) { other.Release(); }
    EntityLoad& operator=(EntityLoad&& other) noexcept {
        if (this != &other) {
            Cancel();
            system = other.system;
            id = other.id;
            other.Release();
        }
        return *this;
    }
    EntityLoad(const EntityLoad&) = delete;
    EntityLoad& operator=(const EntityLoad&) = delete;
    ~EntityLoad() { Cancel(); }

    /// The callback will not run. Nothing happens once answered.
    void Cancel();
    /// True until the callback has run (or the show was cancelled).
    bool Pending() const;
    /// Lets the show run on with nobody to cancel it; the request's id (-1: none).
    int Detach() {
        int detached = id;
        Release();
        return detached;
    }

private:
    friend class EntitySystem;
    EntityLoad(EntitySystem* system, int id);
    void Release() {
        system.Reset();
        id = -1;
    }

    engine::Handle<EntitySystem> system;  ///< the entity system may go first (shutdown)
    int id = -1;
};

class EntitySystem : public SystemBase {
public:
    /// Kept in the pooled record itself: a request allocates nothing for it.
    using ShowCallback = framework::InplaceFunction<void(framework::Entity* entity)>;

    class ShowEntityCallbacks : public framework::IReference {
    public:
        int entityId = -1;
        ShowCallback onShowComplete;
        std::function<void()> onShowFailure;
        /// Its load was dropped after the entity was made: it goes back hidden on arrival.
        bool cancelled = false;
        static ShowEntityCallbacks* Create(ShowCallback onShowComplete);
        void Clear() override {
            onShowComplete = nullptr;
            onShowFailure = nullptr;
            entityId = -1;
            cancelled = false;
        }
    };

    EntitySystem();
    EntitySystem(const EntitySystem&) = delete;
    EntitySystem& operator=(const EntitySystem&) = delete;
    int ID() const override { return SystemID::EntitySystem; }
    void OnRemove() override;

    /// The new request, named by an id from 1. `entityAssetPath` is relative ("ShovelLogic").
    EntityLoad ShowEntity(std::string_view entityAssetPath, const std::string& groupName,
                          ShowCallback onShowComplete);
    bool IsEntityLoading(int id) const;
    void HideEntity(framework::Entity* entity);
    /// Ids of 0 or below are ignored.
    void HideEntity(int id);

    int LastEntityId() const { return entityId; }

private:
    friend class EntityLoad;
    /// Cancels a request not answered yet: still loading, it is stopped; made
    /// already, its entity is hidden when the notice comes.
    void Cancel(int id);
    ShowEntityCallbacks* FindPending(int id) const;

    /// The full template path of a relative one, made once per name.
    const std::string& FullAssetPath(std::string_view relative);
    void OnShowEntitySuccess(void* sender, const framework::ShowEntitySuccessEventArgs& e);
    void OnShowEntityFailure(void* sender, const framework::ShowEntityFailureEventArgs& e);

    void Forget(ShowEntityCallbacks* callbacks);

    int entityId = 0;
    /// Requests not answered yet, so a cancelled one can give its record back.
    std::vector<ShowEntityCallbacks*> pending;
    /// Relative template paths asked for so far and their full paths.
    std::vector<std::pair<std::string, std::string>> assetPaths;
    std::array<framework::Subscription, 2> subscriptions;
};

}  // namespace game
