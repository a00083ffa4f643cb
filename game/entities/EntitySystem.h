// The game's side of entity loading: hands out entity ids (from 1, never
// reused), asks the entity manager to show a template into a group, and
// turns the manager's success and failure notices back into the caller's
// callback, through a pooled callbacks record that rides along as user data.
#pragma once

#include "framework/core/InplaceFunction.h"
#include "framework/core/ReferencePool.h"
#include "framework/event/EventArgs.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace framework {
class Entity;
}

namespace game {

class EntitySystem : public SystemBase {
public:
    /// Kept in the pooled record itself: a request allocates nothing for it.
    using ShowCallback = framework::InplaceFunction<void(framework::Entity* entity)>;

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
    /// Dropped without OnRemove (shutdown, a registry torn down): still unsubscribes.
    ~EntitySystem() override;
    EntitySystem(const EntitySystem&) = delete;
    EntitySystem& operator=(const EntitySystem&) = delete;
    int ID() const override { return SystemID::EntitySystem; }
    void OnRemove() override;

    /// The new request's id. `entityAssetPath` is relative ("ShovelLogic").
    int ShowEntity(std::string_view entityAssetPath, const std::string& groupName, ShowCallback onShowComplete);
    bool IsEntityLoading(int id) const;
    void HideEntity(framework::Entity* entity);
    /// Ids of 0 or below are ignored.
    void HideEntity(int id);

    int LastEntityId() const { return entityId; }

private:
    /// The full template path of a relative one, made once per name.
    const std::string& FullAssetPath(std::string_view relative);
    void OnShowEntitySuccess(void* sender, const framework::GameEventArgs& e);
    void OnShowEntityFailure(void* sender, const framework::GameEventArgs& e);

    void Forget(ShowEntityCallbacks* callbacks);

    int entityId = 0;
    /// Requests not answered yet, so a cancelled one can give its record back.
    std::vector<ShowEntityCallbacks*> pending;
    /// Relative template paths asked for so far and their full paths.
    std::vector<std::pair<std::string, std::string>> assetPaths;
    bool subscribed = false;
};

}  // namespace game
