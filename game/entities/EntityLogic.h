// The game's entity behaviour: the entity's shown/visible state for the
// entity manager's hooks, and the host of its entity components.
//
// Components join in two steps. AddComponent runs the attach hook at once
// and parks the component; the after-update pass (late in the frame) moves
// parked components into the id map and the sorted list, and drops the
// removed ones, then re-sorts by priority if anything changed. So nothing
// ever changes the sorted list while it is being walked, and a component's
// first update comes in the frame after it was attached.
//
// Derived behaviours (shovel, camera, segments) call the base at the start
// of every override.
#pragma once

#include "engine/core/Object.h"
#include "framework/entity/EntityLogicBase.h"
#include "framework/event/EventPool.h"
#include "game/entities/EntityComponentBase.h"
#include "game/entities/EntityComponentEventArgs.h"

#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class EntityLogic : public framework::EntityLogicBase {
public:
    EntityLogic();
    ~EntityLogic() override;

    bool Available() const { return m_Available; }
    bool Visible() const { return m_Available && m_Visible; }
    /// Ignored while not available or when unchanged.
    void SetVisible(bool value);
    engine::Transform* CachedTransform() const { return cachedTransform; }
    framework::Entity* Entity() const { return GetEntity(); }
    const std::string& Name() const;
    void SetName(std::string name);

    void OnInit(const framework::UserData& userData) override;
    void OnShow(const framework::UserData& userData) override;
    void OnHide(bool isShutdown, const framework::UserData& userData) override;
    void OnAttachTo(framework::EntityLogicBase* parentEntity, engine::Transform* parentTransform,
                    const framework::UserData& userData) override;
    void OnDetachFrom(framework::EntityLogicBase* parentEntity, const framework::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void InternalSetVisible(bool visible) override;

    /// The after-update pass.
    void LateUpdate() override;

    // Components. The entity owns them from AddComponent on.
    EntityComponentBase* AddComponent(std::unique_ptr<EntityComponentBase> component);
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<EntityComponentBase, T>);
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    void RemoveComponent(EntityComponentBase* component);
    void RemoveComponent(int componentID);
    bool ContainComponent(int componentID) const;
    EntityComponentBase* GetComponent(int componentID) const;
    template <typename T>
    T* GetComponent(int componentID) const {
        return dynamic_cast<T*>(GetComponent(componentID));
    }

    // Per-entity component events, delivered at once.
    void FireComponentEvent(void* sender, EntityComponentEventArgs* record);
    /// `void C::M(void* sender, const TRecord& e)` for a component record
    /// type; it listens as long as the returned subscription lasts.
    template <auto Method, typename C>
    [[nodiscard]] framework::Subscription SubscribeComponentEvent(C* receiver) {
        return componentEventPool.template Subscribe<Method>(receiver);
    }

    // Introspection for tests.
    size_t AttachedCount() const { return sortedComponentList.size(); }
    size_t PendingAttachCount() const { return componentsWaitToAttachList.size(); }
    size_t PendingRemoveCount() const { return componentsWaitToRemoveList.size(); }
    size_t MapCount() const { return componentDic.size(); }
    const std::vector<EntityComponentBase*>& SortedComponents() const { return sortedComponentList; }
    /// The per-entity pool itself: the game only delivers at once, so this is
    /// the one way to queue a record and see a hide drop it.
    framework::EventPool<EntityComponentEventArgs>& ComponentEventPool() { return componentEventPool; }

protected:
    bool m_Available = false;
    bool m_Visible = false;
    engine::Ref<engine::GameObject> originalParent;
    engine::Transform* cachedTransform = nullptr;

private:
    std::unique_ptr<EntityComponentBase> TakeOwnership(EntityComponentBase* c);
    void DropToGraveyard(EntityComponentBase* c);
    void FreeGraveyard();
    engine::Transform* OriginalParentTransform() const;

    // Owned components, whichever list they are in.
    std::vector<std::unique_ptr<EntityComponentBase>> owned;
    std::vector<EntityComponentBase*> sortedComponentList;
    std::vector<EntityComponentBase*> componentsWaitToAttachList;
    std::vector<EntityComponentBase*> componentsWaitToRemoveList;
    std::unordered_map<int, EntityComponentBase*> componentDic;
    // Components let go of during a hook are freed at the next pass, never
    // under the feet of the component whose code is running.
    std::vector<std::unique_ptr<EntityComponentBase>> graveyard;
    framework::EventPool<EntityComponentEventArgs> componentEventPool;
};

}  // namespace game
