// Front door to plain asset loading by full path ("Assets/Game/...").
// Completion comes in a later frame; a failed load calls nothing back (the
// resource loader logs it). Keep the returned load while you want the
// answer: dropping it cancels the request.
#pragma once

#include "framework/resource/ResourceComponent.h"
#include "game/core/Framework.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

namespace game {

class ResourceUtility {
public:
    template <typename T>
    static framework::AssetLoad LoadAsset(const std::string& assetPath,
                                          std::function<void(std::shared_ptr<T>)> onLoadComplete) {
        if (!onLoadComplete) return {};
        auto* resource = Framework::Resource();
        if (!resource) return {};
        return resource->LoadAsset<T>(assetPath, std::move(onLoadComplete));
    }

    /// The same for a type known only at run time.
    static framework::AssetLoad LoadAsset(const std::string& assetPath, std::type_index type,
                                          std::function<void(std::shared_ptr<void>)> onLoadComplete) {
        if (!onLoadComplete) return {};
        auto* resource = Framework::Resource();
        if (!resource) return {};
        return resource->LoadAsset(
            assetPath, type, [cb = std::move(onLoadComplete)](const std::string&, std::shared_ptr<void> a) {
                cb(std::move(a));
            });
    }

    static void UnLoadAsset(const void* asset) {
        if (asset && Framework::Resource()) Framework::Resource()->UnloadAsset(asset);
    }
};

}  // namespace game
