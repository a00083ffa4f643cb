/*
 * Turns asset paths into shared objects, kept in a cache keyed by path and type. Queued requests
 * carry the frame they were made in; Update moves those of earlier frames into a batch and answers
 * them through LoadAssetNow, which tries the cache, then finds the loader, reads the file, runs
 * the filter and parses. An AssetLoad shares just an id with the queue, so cancelling means
 * finding that id either among the waiting requests or in the batch being answered.
 */
#include "framework/resource/ResourceComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/AssetPath.h"

namespace framework {

namespace fs = std::filesystem;

namespace {

void RegisterBuiltInLoaders() {
    // The loader map is shared by the whole process, so the flag keeps a second component from
    // replacing a loader registered for these two types in the meantime.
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
    // The cache is left alone: a path loaded under the earlier root keeps giving that object until
    // it is unloaded.
    root_ = std::move(root);
    engine::AssetPath::SetRoot(root_.string());
}

bool ResourceComponent::ReadBytes(const std::string& assetPath, std::string& out, std::string& error) const {
    if (!engine::AssetPath::Read(root_.string(), assetPath, out, &error)) return false;
    // The filter sees the complete file and may rewrite it in place; its refusal looks to the
    // caller just like a failed read.
    return !filter_ || filter_(assetPath, out, error);
}

void ResourceComponent::InitResources(std::function<void()> onComplete) {
    // Assets are plain files under the root; nothing to unpack, but the
    // answer still comes in a later frame like every other completion.
    initCallbacks_.emplace_back(engine::Time::FrameCount(), std::move(onComplete));
}

AssetLoad::AssetLoad(ResourceComponent* owner, uint64_t id) : owner_(owner), id_(id) {}

void AssetLoad::Cancel() {
    if (ResourceComponent* owner = owner_.Get()) owner->Cancel(id_);
    // Emptying the handle makes a repeated Cancel do nothing, which matters because the destructor
    // cancels too.
    Release();
}

bool AssetLoad::Pending() const {
    ResourceComponent* owner = owner_.Get();
    return owner && owner->IsPending(id_);
}

AssetLoad ResourceComponent::LoadAsset(const std::string& assetPath, std::type_index type,
                                       SuccessCallback onSuccess, FailureCallback onFailure) {
    // Ids count up from 1, which leaves 0 free to mark a handle or batch entry that stands for no
    // request.
    uint64_t id = nextRequestId_++;
    requests_.push_back(
        {assetPath, type, std::move(onSuccess), std::move(onFailure), engine::Time::FrameCount(), id});
    return AssetLoad(this, id);
}

void ResourceComponent::Cancel(uint64_t id) {
    if (id == 0) return;
    for (auto it = requests_.begin(); it != requests_.end(); ++it)
        if (it->id == id) {
            requests_.erase(it);
            return;
        }
    // Cancelled from a callback of the batch being answered: it is skipped.
    for (Request& r : processing_)
        if (r.id == id) {
            // Blanked rather than erased, because Update is walking the batch by index and a
            // removal would shift the entries after it.
            r.id = 0;
            r.onSuccess = nullptr;
            r.onFailure = nullptr;
            return;
        }
}

bool ResourceComponent::IsPending(uint64_t id) const {
    if (id == 0) return false;
    for (const Request& r : requests_)
        if (r.id == id) return true;
    for (const Request& r : processing_)
        if (r.id == id) return true;
    return false;
}

// Failures are not cached, so the next call for the same path tries the file again. One file asked
// for as TextAsset and as BytesAsset gets two separate entries.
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
    // Stored by key, not through the earlier iterator, since a loader may itself load other assets
    // and change the map while it runs.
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
                // Callbacks are moved out of the list before one runs, so a callback can call
                // InitResources again without disturbing this loop.
                due.push_back(std::move(it->second));
                it = initCallbacks_.erase(it);
            } else {
                ++it;
            }
        }
        // Set before the callbacks run, so they already see ResourcesReady() as true.
        if (!due.empty()) ready_ = true;
        for (auto& cb : due)
            if (cb) cb();
    }
    if (requests_.empty()) return;
    // Only requests from earlier frames; callbacks may request more.
    processing_.clear();
    for (auto it = requests_.begin(); it != requests_.end();) {
        // A request made in frame 10 fails this test in frame 10 (10 < 10) and passes in frame 11.
        if (it->frame < frame) {
            processing_.push_back(std::move(*it));
            it = requests_.erase(it);
        } else {
            ++it;
        }
    }
    // By index: a callback may cancel a later request of this batch (new
    // requests go to requests_, so the batch itself never grows).
    for (size_t i = 0; i < processing_.size(); ++i) {
        if (processing_[i].id == 0) continue;
        // Answered from here on: its handle no longer names anything pending.
        processing_[i].id = 0;
        // The callbacks move into locals, so a callback that drops or reassigns its own AssetLoad
        // finds nothing to cancel and does not destroy the function being run.
        SuccessCallback onSuccess = std::move(processing_[i].onSuccess);
        FailureCallback onFailure = std::move(processing_[i].onFailure);
        const std::string& path = processing_[i].path;
        std::string error;
        std::shared_ptr<void> asset = LoadAssetNow(path, processing_[i].type, error);
        if (!asset) {
            engine::Log::Error("Cannot load asset '{}': {}", path, error);
            if (onFailure) onFailure(path, error);
            continue;
        }
        if (onSuccess) onSuccess(path, asset);
    }
    processing_.clear();
}

}  // namespace framework
