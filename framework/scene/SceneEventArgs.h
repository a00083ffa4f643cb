// Notices of the scene loader, delivered through the main event pool.
#pragma once

#include "framework/entity/EntityLogicBase.h"
#include "framework/event/EventArgs.h"
#include "framework/event/FrameworkEventID.h"

#include <string>

namespace framework {

// The pool reads Id() from a record to find its handlers. Records are reused, so Clear() must
// reset each field added here, or the next notice would start with the last scene's values.
class LoadSceneSuccessEventArgs : public GameEventArgs {
public:
    static constexpr int EventID = FrameworkEventID::LoadSceneSuccess;
    int Id() const override { return EventID; }
    std::string sceneAssetName;
    UserData userData;
    void Clear() override {
        sceneAssetName.clear();
        userData.reset();
    }
};

class LoadSceneFailureEventArgs : public GameEventArgs {
public:
    static constexpr int EventID = FrameworkEventID::LoadSceneFailure;
    int Id() const override { return EventID; }
    std::string sceneAssetName;
    // Holds the same reason that the scene loader writes to the log.
    std::string errorMessage;
    UserData userData;
    void Clear() override {
        sceneAssetName.clear();
        errorMessage.clear();
        userData.reset();
    }
};

// A successful load sends two of these, with progress 0 before the work and 1 after it; a failed
// load sends only the first.
class LoadSceneUpdateEventArgs : public GameEventArgs {
public:
    static constexpr int EventID = FrameworkEventID::LoadSceneUpdate;
    int Id() const override { return EventID; }
    std::string sceneAssetName;
    float progress = 0;  ///< 0..1
    UserData userData;
    void Clear() override {
        sceneAssetName.clear();
        progress = 0;
        userData.reset();
    }
};

}  // namespace framework
