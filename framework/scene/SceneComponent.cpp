/*
 * Replaces the current scene with one built from a template. LoadScene only queues; Update takes
 * the requests of earlier frames, sorts them by priority and runs Load on each. Load reports
 * through event records and removes the old root objects only after the new ones have been built.
 */
#include "framework/scene/SceneComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateInstantiator.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/scene/SceneEventArgs.h"
#include "framework/template/TemplateAssets.h"

#include <algorithm>

namespace framework {

SceneComponent::SceneComponent() {
    // Without a registered template loader, LoadAssetNow would refuse each scene for lack of a
    // loader for its type.
    TemplateAssets::RegisterLoader();
}

void SceneComponent::LoadScene(const std::string& sceneAssetName, int priority, UserData userData) {
    requests.push_back({sceneAssetName, priority, std::move(userData), engine::Time::FrameCount()});
}

// Looks at waiting requests only: Update takes a request off the list before loading it, so this
// is already false for it during Load.
bool SceneComponent::SceneIsLoading(const std::string& sceneAssetName) const {
    return std::any_of(requests.begin(), requests.end(),
                       [&](const Request& r) { return r.path == sceneAssetName; });
}

void SceneComponent::Update() {
    if (requests.empty()) return;
    uint64_t frame = engine::Time::FrameCount();
    std::vector<Request> due;
    for (auto it = requests.begin(); it != requests.end();) {
        if (it->frame < frame) {
            due.push_back(std::move(*it));
            it = requests.erase(it);
        } else {
            ++it;
        }
    }
    // Stable, so equal priorities keep their request order: priorities 0, 5, 0 load as the 5, then
    // the first 0, then the second. With several due, the last one to succeed ends up as
    // CurrentScene().
    std::stable_sort(due.begin(), due.end(),
                     [](const Request& a, const Request& b) { return a.priority > b.priority; });
    for (Request& r : due) Load(r);
}

void SceneComponent::Load(Request& r) {
    auto* update = ReferencePool::Acquire<LoadSceneUpdateEventArgs>();
    update->sceneAssetName = r.path;
    update->progress = 0;
    // Copied, because the closing notice still needs the user data; that last record takes it by
    // move.
    update->userData = r.userData;
    EventComponent::FireNotice(update);

    auto* resource = FrameworkEntry::GetComponent<ResourceComponent>();
    std::string error;
    std::shared_ptr<engine::Template> t;
    if (!resource)
        error = "no resource loader";
    else
        t = resource->LoadAssetNow<engine::Template>(r.path, error);

    std::vector<engine::GameObject*> oldRoots;
    std::vector<engine::GameObject*> newRoots;
    if (t) {
        // The old roots are noted before the new ones exist, and only marked
        // once the new scene is whole.
        if (auto* eng = engine::Engine::Instance()) eng->GetRootObjects(oldRoots);
        engine::InstantiateOptions options;
        options.assets = TemplateAssets::ResolverFor(resource);
        // Dropping the template sends a failed instantiation down the same failure path as a
        // failed load, before any old root is destroyed.
        if (!engine::TemplateInstantiator::Instantiate(*t, options, newRoots, error)) t.reset();
    }
    if (!t) {
        engine::Log::Error("Cannot load scene '{}': {}", r.path, error);
        auto* failure = ReferencePool::Acquire<LoadSceneFailureEventArgs>();
        failure->sceneAssetName = r.path;
        failure->errorMessage = error;
        failure->userData = std::move(r.userData);
        EventComponent::FireNotice(failure);
        return;
    }
    for (engine::GameObject* go : oldRoots)
        if (!go->SurvivesSceneChange()) engine::Object::Destroy(go);
    // Reached only on success, so after a failure CurrentScene() still names the earlier scene.
    currentScene = r.path;

    auto* done = ReferencePool::Acquire<LoadSceneUpdateEventArgs>();
    done->sceneAssetName = r.path;
    done->progress = 1;
    done->userData = r.userData;
    EventComponent::FireNotice(done);
    auto* success = ReferencePool::Acquire<LoadSceneSuccessEventArgs>();
    success->sceneAssetName = r.path;
    success->userData = std::move(r.userData);
    EventComponent::FireNotice(success);
}

}  // namespace framework
