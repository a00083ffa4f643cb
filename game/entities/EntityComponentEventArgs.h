// Records of the per-entity component events. They travel through an
// entity's own pool, delivered at once, never through the game's queue.
#pragma once

#include "framework/core/ReferencePool.h"
#include "framework/event/EventArgs.h"
#include "framework/event/EventHandler.h"
#include "game/entities/EntityComponentID.h"

namespace game {

class ShovelModel;

class EntityComponentEventArgs : public framework::BaseEventArgs {};

using ComponentEventHandler = framework::EventHandlerT<EntityComponentEventArgs>;

class OnShovelModelLoadedEventArgs : public EntityComponentEventArgs {
public:
    static constexpr int EventID = ComponentEventID::OnShovelModelLoaded;
    ShovelModel* shovelModel = nullptr;
    int Id() const override { return EventID; }
    static OnShovelModelLoadedEventArgs* Create(ShovelModel* model) {
        auto* e = framework::ReferencePool::Acquire<OnShovelModelLoadedEventArgs>();
        e->shovelModel = model;
        return e;
    }
    void Clear() override { shovelModel = nullptr; }
};

}  // namespace game
