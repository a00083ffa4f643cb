// Notices of the form manager, delivered through the main event pool.
#pragma once

#include "engine/core/Object.h"
#include "framework/event/EventArgs.h"
#include "framework/event/FrameworkEventID.h"
#include "framework/ui/UIForm.h"

#include <any>
#include <string>

namespace framework {

class OpenUIFormSuccessEventArgs : public GameEventArgs {
public:
    static constexpr int EventID = FrameworkEventID::OpenUIFormSuccess;
    int Id() const override { return EventID; }
    /// Weak: the notice is read a frame later, and the form may be gone by then.
    engine::Ref<UIForm> uiForm;
    int serialId = 0;
    /// The open request's user data, as given.
    std::any userData;
    void Clear() override {
        uiForm.Reset();
        serialId = 0;
        userData.reset();
    }
};

class OpenUIFormFailureEventArgs : public GameEventArgs {
public:
    static constexpr int EventID = FrameworkEventID::OpenUIFormFailure;
    int Id() const override { return EventID; }
    int serialId = 0;
    std::string uiFormAssetName;
    std::string uiGroupName;
    std::string errorMessage;
    std::any userData;
    void Clear() override {
        serialId = 0;
        uiFormAssetName.clear();
        uiGroupName.clear();
        errorMessage.clear();
        userData.reset();
    }
};

}  // namespace framework
