// Notices of the entity manager, delivered through the main event pool.
#pragma once

#include "engine/core/Object.h"
#include "framework/entity/EntityLogicBase.h"
#include "framework/event/EventArgs.h"
#include "framework/event/FrameworkEventID.h"

#include <string>

namespace framework {

class ShowEntitySuccessEventArgs : public GameEventArgs {
public:
    static constexpr int EventID = FrameworkEventID::ShowEntitySuccess;
    int Id() const override { return EventID; }
    /// Weak: the notice is read a frame later, and the entity may be gone by then.
    engine::Ref<Entity> entity;
    UserData userData;
    void Clear() override {
        entity.Reset();
        userData.reset();
    }
};

class ShowEntityFailureEventArgs : public GameEventArgs {
public:
    static constexpr int EventID = FrameworkEventID::ShowEntityFailure;
    int Id() const override { return EventID; }
    int entityId = 0;
    std::string entityAssetName;
    std::string entityGroupName;
    std::string errorMessage;
    UserData userData;
    void Clear() override {
        entityId = 0;
        entityAssetName.clear();
        entityGroupName.clear();
        errorMessage.clear();
        userData.reset();
    }
};

}  // namespace framework
