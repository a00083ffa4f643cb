#include "framework/resource/ResourceComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/AssetPath.h"

namespace framework {

namespace fs = std::filesystem;

namespace {

void RegisterBuiltInLoaders() {
    static bool done = false;
    if (done) return;
    done = true;
    AssetLoaders::Register<BytesAsset>([](const std::string&, std::string_view bytes, std::string&) {
        auto a = std::make_shared<BytesAsset>();
        a->bytes.assign(bytes.begin(), bytes.end());
        return a;
    });
    AssetLoaders::Register<TextAsset>([](const std::string&, std::string_view bytes, std::string&) {
        auto a = std::make_shared<TextAsset>();
        a->text.assign(bytes.begin(), bytes.end());
        return a;
    });
}

}  // namespace

ResourceComponent::ResourceComponent() : root_(engine::AssetPath::Root()) {
    RegisterBuiltInLoaders();
}

void ResourceComponent::SetAssetRoot(fs::path root) {
    root_ = std::move(root);
    engine::AssetPath::SetRoot(root_.string());
}

bool ResourceComponent::ReadBytes(const std::string& assetPath, std::string& out, std::string& error) const {
    if (!engine::AssetPath::Read(root_.string(), assetPath, out, &error)) return false;
    return !filter_ || filter_(assetPath, out, error);
}

void ResourceComponent::InitResources(std::function<void()> onComplete) {
    // Assets are plain files under the root; nothing to unpack, but the
    // answer still comes in a later frame like every other completion.
    initCallbacks_.emplace_back(engine::Time::FrameCount(), std::move(onComplete));
}

void ResourceComponent::LoadAsset(const std::string& assetPath, std::type_index type,
                                  SuccessCallback onSuccess, FailureCallback onFailure) {
    requests_.push_back(
        {assetPath, type, std::move(onSuccess), std::move(onFailure), engine::Time::FrameCount()});
}

std::shared_ptr<void> ResourceComponent::LoadAssetNow(const std::string& assetPath, std::type_index type,
                                                      std::string& error) {
    CacheKey key{assetPath, type};
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    const AssetLoaders::Loader* loader = AssetLoaders::Find(type);
    if (!loader) {
        error = std::string("no loader for asset type '") + type.name() + "'";
        return nullptr;
    }
    std::string bytes;
    if (!ReadBytes(assetPath, bytes, error)) return nullptr;
    std::shared_ptr<void> asset = (*loader)(assetPath, bytes, error);
    if (!asset) {
        if (error.empty()) error = "the file could not be read as that type";
        return nullptr;
    }
    cache_[key] = asset;
    return asset;
}

void ResourceComponent::UnloadAsset(const void* asset) {
    if (!asset) return;
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->second.get() == asset) {
            cache_.erase(it);
            return;
        }
    }
}

void ResourceComponent::UnloadPath(const std::string& assetPath) {
    std::erase_if(cache_, [&assetPath](const auto& entry) { return entry.first.path == assetPath; });
}

void ResourceComponent::Update() {
    uint64_t frame = engine::Time::FrameCount();
    if (!initCallbacks_.empty()) {
        std::vector<std::function<void()>> due;
        for (auto it = initCallbacks_.begin(); it != initCallbacks_.end();) {
            if (it->first < frame) {
                due.push_back(std::move(it->second));
                it = initCallbacks_.erase(it);
            } else {
                ++it;
            }
        }
        if (!due.empty()) ready_ = true;
        for (auto& cb : due)
            if (cb) cb();
    }
    if (requests_.empty()) return;
    // Only requests from earlier frames; callbacks may request more.
    processing_.clear();
    for (auto it = requests_.begin(); it != requests_.end();) {
        if (it->frame < frame) {
            processing_.push_back(std::move(*it));
            it = requests_.erase(it);
        } else {
            ++it;
        }
    }
    auto batch = std::move(processing_);
    processing_.clear();
    for (auto& r : batch) {
        std::string error;
        std::shared_ptr<void> asset = LoadAssetNow(r.path, r.type, error);
        if (!asset) {
            engine::Log::Error("Cannot load asset '{}': {}", r.path, error);
            if (r.onFailure) r.onFailure(r.path, error);
            continue;
        }
        if (r.onSuccess) r.onSuccess(r.path, asset);
    }
}

}  // namespace framework
