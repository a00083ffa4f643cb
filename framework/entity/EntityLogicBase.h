// The behaviour an entity template carries on its root object. The entity
// manager calls these hooks as it creates, shows, hides and updates the
// entity; the game derives its own entity behaviours from this.
#pragma once

#include "engine/core/Component.h"

#include <any>
#include <string>

namespace engine {
class Transform;
}

namespace framework {

class Entity;
using UserData = std::any;

class EntityLogicBase : public engine::Behaviour {
public:
    /// The framework entity on the same object (looked up once, then kept
    /// while it lives: the entity manager asks every frame).
    Entity* GetEntity() const;

    virtual void OnInit(const UserData& /*userData*/) {}
    virtual void OnRecycle() {}
    virtual void OnShow(const UserData& /*userData*/) {}
    virtual void OnHide(bool /*isShutdown*/, const UserData& /*userData*/) {}
    virtual void OnAttached(EntityLogicBase* /*childEntity*/, engine::Transform* /*parentTransform*/,
                            const UserData& /*userData*/) {}
    virtual void OnDetached(EntityLogicBase* /*childEntity*/, const UserData& /*userData*/) {}
    virtual void OnAttachTo(EntityLogicBase* /*parentEntity*/, engine::Transform* /*parentTransform*/,
                            const UserData& /*userData*/) {}
    virtual void OnDetachFrom(EntityLogicBase* /*parentEntity*/, const UserData& /*userData*/) {}
    /// Every frame while shown; seconds of scaled and real time.
    virtual void OnUpdate(float /*elapseSeconds*/, float /*realElapseSeconds*/) {}
    /// Activates or deactivates the entity's object.
    virtual void InternalSetVisible(bool visible);

private:
    mutable engine::Ref<Entity> entity_;
};

/// The framework's record of one shown entity, on the entity's root object.
class Entity : public engine::Component {
public:
    int Id() const { return id_; }
    const std::string& EntityAssetName() const { return assetName_; }
    const std::string& GroupName() const { return groupName_; }
    EntityLogicBase* Logic() const;

    /// Assigns in place: a reused instance keeps its strings' storage.
    void Setup(int id, const std::string& assetName, const std::string& groupName) {
        id_ = id;
        if (&assetName != &assetName_) assetName_ = assetName;
        if (&groupName != &groupName_) groupName_ = groupName;
    }

private:
    int id_ = 0;
    std::string assetName_;
    std::string groupName_;
};

}  // namespace framework
