#include "game/entities/SceneSystem.h"

#include "framework/event/EventComponent.h"
#include "framework/scene/SceneComponent.h"
#include "framework/scene/SceneEventArgs.h"
#include "game/core/Framework.h"
#include "engine/core/Log.h"
#include "game/core/AssetPathUtility.h"

namespace game {

using framework::EventHandler;
using framework::FrameworkEventID;

SceneSystem::SceneSystem() {
    avaliable = true;
    if (auto* ev = Framework::Event()) {
        ev->Subscribe(FrameworkEventID::LoadSceneSuccess,
                      EventHandler::Bind<&SceneSystem::OnLoadSceneSuccess>(this));
        ev->Subscribe(FrameworkEventID::LoadSceneFailure,
                      EventHandler::Bind<&SceneSystem::OnLoadSceneFailure>(this));
        ev->Subscribe(FrameworkEventID::LoadSceneUpdate,
                      EventHandler::Bind<&SceneSystem::OnLoadSceneUpdate>(this));
        subscribed = true;
    }
}

SceneSystem::~SceneSystem() {
    // The event pool would otherwise call into freed memory at the next load notice.
    if (subscribed) SceneSystem::OnRemove();
}

void SceneSystem::OnRemove() {
    SystemBase::OnRemove();
    if (!subscribed) return;
    subscribed = false;
    if (auto* ev = Framework::Event()) {
        ev->Unsubscribe(FrameworkEventID::LoadSceneSuccess,
                        EventHandler::Bind<&SceneSystem::OnLoadSceneSuccess>(this));
        ev->Unsubscribe(FrameworkEventID::LoadSceneFailure,
                        EventHandler::Bind<&SceneSystem::OnLoadSceneFailure>(this));
        ev->Unsubscribe(FrameworkEventID::LoadSceneUpdate,
                        EventHandler::Bind<&SceneSystem::OnLoadSceneUpdate>(this));
    }
}

void SceneSystem::LoadScene(const std::string& sceneName, std::function<void()> onLoadComplete) {
    auto* scene = Framework::Scene();
    if (!scene) {
        engine::Log::Error("SceneSystem: no scene loader; scene '{}' is not loaded", sceneName);
        return;
    }
    auto* callbacks = framework::ReferencePool::Acquire<LoadSceneCallbacks>();
    callbacks->onLoadComplete = std::move(onLoadComplete);
    scene->LoadScene(AssetPathUtility::GetSceneAssetPath(sceneName), 0, framework::UserData(callbacks));
}

namespace {
SceneSystem::LoadSceneCallbacks* CallbacksOf(const framework::UserData& data) {
    auto* const* p = std::any_cast<SceneSystem::LoadSceneCallbacks*>(&data);
    return p ? *p : nullptr;
}
}  // namespace

void SceneSystem::OnLoadSceneSuccess(void*, const framework::GameEventArgs& e) {
    auto* notice = dynamic_cast<const framework::LoadSceneSuccessEventArgs*>(&e);
    if (!notice) return;
    LoadSceneCallbacks* callbacks = CallbacksOf(notice->userData);
    if (!callbacks) return;
    if (callbacks->onLoadComplete) callbacks->onLoadComplete();
    framework::ReferencePool::Release(callbacks);
}

void SceneSystem::OnLoadSceneFailure(void*, const framework::GameEventArgs& e) {
    auto* notice = dynamic_cast<const framework::LoadSceneFailureEventArgs*>(&e);
    if (!notice) return;
    LoadSceneCallbacks* callbacks = CallbacksOf(notice->userData);
    if (!callbacks) return;
    if (callbacks->onLoadFailure) callbacks->onLoadFailure();
    framework::ReferencePool::Release(callbacks);
}

void SceneSystem::OnLoadSceneUpdate(void*, const framework::GameEventArgs& e) {
    auto* notice = dynamic_cast<const framework::LoadSceneUpdateEventArgs*>(&e);
    if (!notice) return;
    LoadSceneCallbacks* callbacks = CallbacksOf(notice->userData);
    if (callbacks && callbacks->onLoadUpdate) callbacks->onLoadUpdate();
}

}  // namespace game
