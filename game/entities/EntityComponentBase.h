// A small plain object that an entity hosts: updated by its entity in
// priority order, attached and removed with deferred list changes.
#pragma once

#include "game/entities/EntityComponentID.h"

namespace game {

class EntityLogic;

class EntityComponentBase {
public:
    virtual ~EntityComponentBase() = default;

    virtual int ID() const = 0;
    /// Lower runs first.
    virtual int Priority() const { return EntityComponentPriority::Common; }
    /// Overrides call the base first (it sets Available).
    virtual void OnComponentAttach() { available = true; }
    /// Overrides call the base (it clears Available).
    virtual void OnComponentDetach() { available = false; }
    virtual void OnEntityUpdate(float /*elapseSeconds*/, float /*realElapseSeconds*/) {}
    virtual void OnEntityLateUpdate(float /*elapseSeconds*/) {}

    EntityLogic* ownerEntity() const { return owner; }
    bool Available() const { return available; }
    void SetAvailable(bool value) { available = value; }

    void SetEntityLogic(EntityLogic* entity) { owner = entity; }
    void RemoveSelf();

protected:
    EntityLogic* owner = nullptr;
    bool available = false;
};

}  // namespace game
