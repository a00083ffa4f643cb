/*
 * Runs the life of an entity: its visibility, its parent and the components it hosts. `owned`
 * holds the component objects, while the lookup map and the other lists hold plain pointers to
 * them. Adding and removing mostly fill two waiting lists, which LateUpdate applies once the late
 * hooks have run, so the update loops work on a steady list. Dropped objects rest in `graveyard`
 * until a later update, which lets a component remove itself or hide its entity from its own code.
 */
#include "game/entities/EntityLogic.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace game {

EntityLogic::EntityLogic()
    : componentEventPool(framework::EventPoolMode::AllowNoHandler | framework::EventPoolMode::AllowMultiHandler) {}

EntityLogic::~EntityLogic() {
    // Components may still point at us in their destructors; give them a
    // consistent entity while they go.
    graveyard.clear();
    owned.clear();
}

const std::string& EntityLogic::Name() const {
    // The function returns a reference, so the answer without a game object needs a string that
    // outlives the call.
    static const std::string empty;
    return gameObject() ? gameObject()->Name() : empty;
}

void EntityLogic::SetName(std::string name) {
    if (gameObject()) gameObject()->SetName(std::move(name));
}

void EntityLogic::SetVisible(bool value) {
    // Ignored outside the span between OnShow and OnHide, and when nothing would change.
    if (!m_Available || m_Visible == value) return;
    m_Visible = value;
    InternalSetVisible(value);
}

engine::Transform* EntityLogic::OriginalParentTransform() const {
    engine::GameObject* p = originalParent.Get();
    return p ? p->transform() : nullptr;
}

void EntityLogic::OnInit(const framework::UserData& userData) {
    framework::EntityLogicBase::OnInit(userData);
    // The transform is cached once, but the original parent is read again on each OnInit.
    if (!cachedTransform) cachedTransform = transform();
    engine::Transform* parent = cachedTransform->Parent();
    originalParent = parent ? engine::Ref<engine::GameObject>(parent->gameObject()) : nullptr;
}

void EntityLogic::OnShow(const framework::UserData& userData) {
    framework::EntityLogicBase::OnShow(userData);
    m_Available = true;
    if (!m_Visible) {
        m_Visible = true;
        InternalSetVisible(true);
    }
}

void EntityLogic::OnHide(bool isShutdown, const framework::UserData& userData) {
    framework::EntityLogicBase::OnHide(isShutdown, userData);
    // 1-3: back under the original parent, hidden, not available.
    if (cachedTransform) cachedTransform->SetParent(OriginalParentTransform());
    // Must be tested before m_Available is cleared below, or a visible entity would never be
    // switched off.
    if (m_Available && m_Visible) {
        m_Visible = false;
        InternalSetVisible(false);
    }
    m_Available = false;
    // 4-6: tear the components down; pending ones go without a detach hook.
    componentDic.clear();
    // The map is already empty at this point, so a detach hook that looks up a joined component by
    // id no longer finds it.
    for (size_t i = 0; i < sortedComponentList.size(); ++i) sortedComponentList[i]->OnComponentDetach();
    sortedComponentList.clear();
    componentsWaitToAttachList.clear();
    componentsWaitToRemoveList.clear();
    // Moved rather than destroyed, because the hide may come from a component whose method is
    // still running.
    for (auto& c : owned) graveyard.push_back(std::move(c));
    owned.clear();
    // 7: queued component events are dropped, subscriptions stay.
    componentEventPool.Clear();
}

void EntityLogic::OnAttachTo(framework::EntityLogicBase* parentEntity, engine::Transform* parentTransform,
                             const framework::UserData& userData) {
    framework::EntityLogicBase::OnAttachTo(parentEntity, parentTransform, userData);
    if (cachedTransform) cachedTransform->SetParent(parentTransform);
}

void EntityLogic::OnDetachFrom(framework::EntityLogicBase* parentEntity, const framework::UserData& userData) {
    framework::EntityLogicBase::OnDetachFrom(parentEntity, userData);
    // Goes back to the parent noted in OnInit, not to the one it had just before attaching.
    if (cachedTransform) cachedTransform->SetParent(OriginalParentTransform());
}

void EntityLogic::InternalSetVisible(bool visible) { framework::EntityLogicBase::InternalSetVisible(visible); }

void EntityLogic::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    framework::EntityLogicBase::OnUpdate(elapseSeconds, realElapseSeconds);
    // Done before any component is called, so the objects freed here are not ones this pass is
    // about to use.
    FreeGraveyard();
    // Index loop: a hide from inside a component empties the list under us.
    for (size_t i = 0; i < sortedComponentList.size(); ++i) {
        EntityComponentBase* c = sortedComponentList[i];
        // A removed component stays listed until LateUpdate; the base detach hook clears its flag,
        // and that keeps it from being updated in between.
        if (c->Available()) c->OnEntityUpdate(elapseSeconds, realElapseSeconds);
    }
}

void EntityLogic::LateUpdate() {
    FreeGraveyard();
    if (!m_Available) return;
    float dt = engine::Time::DeltaTime();
    for (size_t i = 0; i < sortedComponentList.size(); ++i) {
        EntityComponentBase* c = sortedComponentList[i];
        if (c->Available()) c->OnEntityLateUpdate(dt);
    }
    if (!m_Available) return;  // hidden by a late update hook
    bool changed = false;
    // Additions are applied before removals, so the check below can still see that the old holder
    // of an id is on its way out.
    if (!componentsWaitToAttachList.empty()) {
        for (EntityComponentBase* c : componentsWaitToAttachList) {
            int id = c->ID();
            auto it = componentDic.find(id);
            // Allows a swap within one frame. If id 5 is removed and a new 5 added, the new one
            // takes the map entry here, and the removal loop then takes only the old one off the
            // sorted list.
            bool replacing = it != componentDic.end() &&
                             std::find(componentsWaitToRemoveList.begin(), componentsWaitToRemoveList.end(),
                                       it->second) != componentsWaitToRemoveList.end();
            if (it != componentDic.end() && !replacing) {
                engine::Log::Error("Entity '{}' already has a component with id {}; the newcomer is dropped", Name(),
                                   id);
                // The newcomer's attach hook already ran in AddComponent, so it gets the matching
                // detach. Of two pending components with one id, the first joins and the second
                // ends here.
                c->OnComponentDetach();
                DropToGraveyard(c);
                continue;
            }
            componentDic[id] = c;
            sortedComponentList.push_back(c);
        }
        componentsWaitToAttachList.clear();
        changed = true;
    }
    if (!componentsWaitToRemoveList.empty()) {
        for (EntityComponentBase* c : componentsWaitToRemoveList) {
            // Only this component's own entry: a replacement may hold the id now.
            auto it = componentDic.find(c->ID());
            if (it != componentDic.end() && it->second == c) componentDic.erase(it);
            sortedComponentList.erase(std::remove(sortedComponentList.begin(), sortedComponentList.end(), c),
                                      sortedComponentList.end());
            // Last in the loop, once neither the map nor the sorted list points to the object.
            DropToGraveyard(c);
        }
        componentsWaitToRemoveList.clear();
        changed = true;
    }
    // The stable sort keeps joining order among equal priorities: 10, 10, 5 becomes 5, 10, 10 with
    // the two tens in their old order.
    if (changed)
        std::stable_sort(sortedComponentList.begin(), sortedComponentList.end(),
                         [](EntityComponentBase* a, EntityComponentBase* b) { return a->Priority() < b->Priority(); });
}

// The entity takes ownership and the returned pointer is only borrowed. The attach hook runs at
// once, but updates begin after the next LateUpdate has joined the component. A duplicate id is
// not noticed until then.
EntityComponentBase* EntityLogic::AddComponent(std::unique_ptr<EntityComponentBase> component) {
    if (!component) {
        engine::Log::Error("Entity '{}': AddComponent with no component", Name());
        return nullptr;
    }
    EntityComponentBase* c = component.get();
    owned.push_back(std::move(component));
    componentsWaitToAttachList.push_back(c);
    // Set before the hook so that OnComponentAttach can already reach its entity.
    c->SetEntityLogic(this);
    c->OnComponentAttach();
    return c;
}

void EntityLogic::RemoveComponent(EntityComponentBase* component) {
    if (!component) return;
    if (std::find(componentsWaitToRemoveList.begin(), componentsWaitToRemoveList.end(), component) !=
        componentsWaitToRemoveList.end())
        return;
    // Compares addresses only, so a pointer this entity does not own is refused without being
    // followed.
    if (std::find_if(owned.begin(), owned.end(), [component](auto& p) { return p.get() == component; }) ==
        owned.end()) {
        engine::Log::Error("Entity '{}': RemoveComponent of a component it does not host", Name());
        return;
    }
    componentsWaitToAttachList.erase(
        std::remove(componentsWaitToAttachList.begin(), componentsWaitToAttachList.end(), component),
        componentsWaitToAttachList.end());
    componentsWaitToRemoveList.push_back(component);
    // The hook runs while the owner is still set, so it can use the entity; afterwards
    // ownerEntity() is null.
    component->OnComponentDetach();
    component->SetEntityLogic(nullptr);
}

void EntityLogic::RemoveComponent(int componentID) {
    for (EntityComponentBase* c : componentsWaitToRemoveList)
        if (c->ID() == componentID) return;
    for (auto it = componentsWaitToAttachList.begin(); it != componentsWaitToAttachList.end(); ++it) {
        if ((*it)->ID() == componentID) {
            // Still pending: it silently never joins (no detach hook, owner kept).
            EntityComponentBase* c = *it;
            componentsWaitToAttachList.erase(it);
            DropToGraveyard(c);
            return;
        }
    }
    auto it = componentDic.find(componentID);
    if (it != componentDic.end()) {
        componentsWaitToRemoveList.push_back(it->second);
        it->second->OnComponentDetach();
    }
}

// A joined component counts whether or not it is available, while a pending one must be available.
// GetComponent asks for availability in both cases, so it can answer null where this answers true.
bool EntityLogic::ContainComponent(int componentID) const {
    if (componentDic.count(componentID)) return true;
    for (EntityComponentBase* c : componentsWaitToAttachList)
        if (c->ID() == componentID) return c->Available();
    return false;
}

EntityComponentBase* EntityLogic::GetComponent(int componentID) const {
    auto it = componentDic.find(componentID);
    // An unavailable holder is passed over, so a replacement still waiting to join can be found
    // under the same id.
    if (it != componentDic.end() && it->second->Available()) return it->second;
    for (EntityComponentBase* c : componentsWaitToAttachList)
        if (c->ID() == componentID && c->Available()) return c;
    return nullptr;
}

void EntityLogic::FireComponentEvent(void* sender, EntityComponentEventArgs* record) {
    componentEventPool.FireNow(sender, record);
}

std::unique_ptr<EntityComponentBase> EntityLogic::TakeOwnership(EntityComponentBase* c) {
    auto it = std::find_if(owned.begin(), owned.end(), [c](auto& p) { return p.get() == c; });
    // Null when the object is not in `owned`, which makes a second DropToGraveyard of the same
    // component do nothing.
    if (it == owned.end()) return nullptr;
    std::unique_ptr<EntityComponentBase> p = std::move(*it);
    owned.erase(it);
    return p;
}

void EntityLogic::DropToGraveyard(EntityComponentBase* c) {
    if (auto p = TakeOwnership(c)) graveyard.push_back(std::move(p));
}

void EntityLogic::FreeGraveyard() {
    if (graveyard.empty()) return;
    // Moved to a local first: if a destructor drops another component, it lands in the emptied
    // member and not in the list being destroyed.
    auto dying = std::move(graveyard);
    graveyard.clear();
    dying.clear();
}

}  // namespace game
