/*
 * Starts scene loads and passes the scene loader's notices back to the caller. A pooled record
 * holding the callbacks travels as the load's user data and is the only link between the two, so
 * no list of running loads is kept here. Success and failure each end the load and release the
 * record, while update notices leave it alone.
 */
#include "game/entities/SceneSystem.h"

#include "framework/event/EventComponent.h"
#include "framework/scene/SceneComponent.h"
#include "framework/scene/SceneEventArgs.h"
#include "game/core/Framework.h"
#include "engine/core/Log.h"
#include "game/core/AssetPathUtility.h"

namespace game {

SceneSystem::SceneSystem() {
    avaliable = true;
    if (auto* ev = Framework::Event()) {
        subscriptions = {
            ev->Subscribe<&SceneSystem::OnLoadSceneSuccess>(this),
            ev->Subscribe<&SceneSystem::OnLoadSceneFailure>(this),
            ev->Subscribe<&SceneSystem::OnLoadSceneUpdate>(this),
        };
    }
}

void SceneSystem::OnRemove() {
    SystemBase::OnRemove();
    subscriptions = {};
}

void SceneSystem::LoadScene(const std::string& sceneName, std::function<void()> onLoadComplete) {
    auto* scene = Framework::Scene();
    if (!scene) {
        engine::Log::Error("SceneSystem: no scene loader; scene '{}' is not loaded", sceneName);
        // Without a loader no record is taken and onLoadComplete never runs.
        return;
    }
    auto* callbacks = framework::ReferencePool::Acquire<LoadSceneCallbacks>();
    callbacks->onLoadComplete = std::move(onLoadComplete);
    scene->LoadScene(AssetPathUtility::GetSceneAssetPath(sceneName), 0, framework::UserData(callbacks));
}

namespace {
SceneSystem::LoadSceneCallbacks* CallbacksOf(const framework::UserData& data) {
    // Null when the load carries user data of another type; the handlers then pass its notices
    // over.
    auto* const* p = std::any_cast<SceneSystem::LoadSceneCallbacks*>(&data);
    return p ? *p : nullptr;
}
}  // namespace

void SceneSystem::OnLoadSceneSuccess(void*, const framework::LoadSceneSuccessEventArgs& notice) {
    LoadSceneCallbacks* callbacks = CallbacksOf(notice.userData);
    if (!callbacks) return;
    if (callbacks->onLoadComplete) callbacks->onLoadComplete();
    // Released only after the callback has returned, since the callback lives inside the record.
    framework::ReferencePool::Release(callbacks);
}

void SceneSystem::OnLoadSceneFailure(void*, const framework::LoadSceneFailureEventArgs& notice) {
    LoadSceneCallbacks* callbacks = CallbacksOf(notice.userData);
    if (!callbacks) return;
    if (callbacks->onLoadFailure) callbacks->onLoadFailure();
    framework::ReferencePool::Release(callbacks);
}

void SceneSystem::OnLoadSceneUpdate(void*, const framework::LoadSceneUpdateEventArgs& notice) {
    LoadSceneCallbacks* callbacks = CallbacksOf(notice.userData);
    // No release here: the load is still running, and its success or failure notice needs the
    // record.
    if (callbacks && callbacks->onLoadUpdate) callbacks->onLoadUpdate();
}

}  // namespace game
