// The game's side of entity loading: hands out entity ids (from 1, never
// reused), asks the entity manager to show a template into a group, and
// turns the manager's success and failure notices back into the caller's
// callback, through a pooled callbacks record that rides along as user data.
#pragma once

#include "framework/core/ReferencePool.h"
#include "framework/event/Subscription.h"
#include "framework/entity/EntityEventArgs.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace framework {
class Entity;
}

namespace game {

class EntitySystem : public SystemBase {
public:
    using ShowCallback = std::function<void(framework::Entity* entity)>;

    class ShowEntityCallbacks : public framework::IReference {
    public:
        int entityId = -1;
        ShowCallback onShowComplete;
        std::function<void()> onShowFailure;
        static ShowEntityCallbacks* Create(ShowCallback onShowComplete);
        void Clear() override {
            onShowComplete = nullptr;
            onShowFailure = nullptr;
            entityId = -1;
        }
    };

    EntitySystem();
    EntitySystem(const EntitySystem&) = delete;
    EntitySystem& operator=(const EntitySystem&) = delete;
    int ID() const override { return SystemID::EntitySystem; }
    void OnRemove() override;

    /// The new request's id. `entityAssetPath` is relative ("ShovelLogic").
    int ShowEntity(const std::string& entityAssetPath, const std::string& groupName,
                   ShowCallback onShowComplete);
    bool IsEntityLoading(int id) const;
    void HideEntity(framework::Entity* entity);
    /// Ids of 0 or below are ignored.
    void HideEntity(int id);

    int LastEntityId() const { return entityId; }

private:
    void OnShowEntitySuccess(void* sender, const framework::ShowEntitySuccessEventArgs& e);
    void OnShowEntityFailure(void* sender, const framework::ShowEntityFailureEventArgs& e);

    void Forget(ShowEntityCallbacks* callbacks);

    int entityId = 0;
    /// Requests not answered yet, so a cancelled one can give its record back.
    std::vector<ShowEntityCallbacks*> pending;
    std::array<framework::Subscription, 2> subscriptions;
};

}  // namespace game
