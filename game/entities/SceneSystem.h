// The game's side of scene loading: asks the scene loader for a scene by
// its short name and turns the loader's notices back into the caller's
// callbacks, through a pooled record that rides along as user data.
#pragma once

#include "framework/core/ReferencePool.h"
#include "framework/event/Subscription.h"
#include "framework/scene/SceneEventArgs.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"

#include <array>
#include <functional>
#include <string>

namespace game {

class SceneSystem : public SystemBase {
public:
    class LoadSceneCallbacks : public framework::IReference {
    public:
        std::function<void()> onLoadComplete;
        std::function<void()> onLoadFailure;
        std::function<void()> onLoadUpdate;
        void Clear() override {
            onLoadComplete = nullptr;
            onLoadFailure = nullptr;
            onLoadUpdate = nullptr;
        }
    };

    SceneSystem();
    SceneSystem(const SceneSystem&) = delete;
    SceneSystem& operator=(const SceneSystem&) = delete;
    int ID() const override { return SystemID::SceneSystem; }
    void OnRemove() override;

    /// `sceneName` is relative ("Game/Game").
    void LoadScene(const std::string& sceneName, std::function<void()> onLoadComplete);

private:
    void OnLoadSceneSuccess(void* sender, const framework::LoadSceneSuccessEventArgs& e);
    void OnLoadSceneFailure(void* sender, const framework::LoadSceneFailureEventArgs& e);
    void OnLoadSceneUpdate(void* sender, const framework::LoadSceneUpdateEventArgs& e);
    std::array<framework::Subscription, 3> subscriptions;
};

}  // namespace game
