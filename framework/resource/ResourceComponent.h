// Loads assets by their path ("Assets/Game/...") from the asset root on
// disk, asynchronously: a request is answered in a later frame, never inside
// the call. Loaded assets are cached per path and type until unloaded, so
// templates that share a setting share one record.
//
// Paths are the game's own, but they still come from data files, so each
// one goes through the engine's one checked way into the asset folder
// (engine::AssetPath): inside the root, a regular file, of bounded size.
//
// A request is held through the AssetLoad it returns: dropping that handle
// (the requester went away, or no longer wants it) cancels the request, and
// its callbacks are never called. Whoever asks for an asset therefore never
// needs to test whether it still exists when the answer comes.
#pragma once

#include "engine/core/Handle.h"
#include "framework/core/FrameworkComponent.h"
#include "framework/resource/AssetLoaders.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace framework {

class ResourceComponent;

/// One pending asset request; cancels it when destroyed or reassigned.
/// Empty once answered, cancelled, or when nothing was requested.
class [[nodiscard]] AssetLoad {
public:
    AssetLoad() = default;
    AssetLoad(AssetLoad&& other) noexcept : owner_(other.owner_), id_(other.id_) { other.Release(); }
    AssetLoad& operator=(AssetLoad&& other) noexcept {
        if (this != &other) {
            Cancel();
            owner_ = other.owner_;
            id_ = other.id_;
            other.Release();
        }
        return *this;
    }
    AssetLoad(const AssetLoad&) = delete;
    AssetLoad& operator=(const AssetLoad&) = delete;
    ~AssetLoad() { Cancel(); }

    /// The callbacks will not be called. Nothing happens when already answered.
    void Cancel();
    /// True while the request waits for its answer.
    bool Pending() const;

private:
    friend class ResourceComponent;
    AssetLoad(ResourceComponent* owner, uint64_t id);
    void Release() {
        owner_.Reset();
        id_ = 0;
    }

    engine::Handle<ResourceComponent> owner_;  ///< the loader may go first (shutdown)
    uint64_t id_ = 0;
};

class ResourceComponent : public FrameworkComponent {
public:
    using SuccessCallback = std::function<void(const std::string& assetPath, std::shared_ptr<void> asset)>;
    using FailureCallback = std::function<void(const std::string& assetPath, const std::string& error)>;

    ResourceComponent();

    /// The folder that "Assets/" maps onto (holds Game/...).
    /// Also the root of assets the engine reads itself (textures, materials).
    void SetAssetRoot(std::filesystem::path root);
    const std::filesystem::path& AssetRoot() const { return root_; }

    /// Changes the bytes of some files as they are read (one run's overrides
    /// of content fields); false fails the read with `error`. Empty: none.
    using BytesFilter =
        std::function<bool(const std::string& assetPath, std::string& bytes, std::string& error)>;
    void SetBytesFilter(BytesFilter filter) { filter_ = std::move(filter); }

    /// Reads a whole asset file now (tools, tests, template loading inside a request).
    bool ReadBytes(const std::string& assetPath, std::string& out, std::string& error) const;

    /// Prepares the resource package; completes in a later frame.
    void InitResources(std::function<void()> onComplete);
    bool ResourcesReady() const { return ready_; }

    /// Requests `assetPath` as `type`. Success gets the asset; failure logs the
    /// path and the reason and, when given, calls `onFailure`. Only while the
    /// returned handle lives: destroying it cancels the request.
    AssetLoad LoadAsset(const std::string& assetPath, std::type_index type, SuccessCallback onSuccess,
                        FailureCallback onFailure = {});
    template <typename T>
    AssetLoad LoadAsset(const std::string& assetPath, std::function<void(std::shared_ptr<T>)> onSuccess,
                        FailureCallback onFailure = {}) {
        return LoadAsset(
            assetPath, typeid(T),
            [onSuccess](const std::string&, std::shared_ptr<void> a) {
                if (onSuccess) onSuccess(std::static_pointer_cast<T>(a));
            },
            std::move(onFailure));
    }
    /// Loads now, bypassing the queue (references inside a template being loaded).
    std::shared_ptr<void> LoadAssetNow(const std::string& assetPath, std::type_index type,
                                       std::string& error);
    template <typename T>
    std::shared_ptr<T> LoadAssetNow(const std::string& assetPath, std::string& error) {
        return std::static_pointer_cast<T>(LoadAssetNow(assetPath, typeid(T), error));
    }

    /// Drops the cache's hold on an asset (holders keep theirs).
    void UnloadAsset(const void* asset);
    /// Drops the cache's hold on every type loaded from `assetPath` (the file
    /// changed on disk: the next load reads it again).
    void UnloadPath(const std::string& assetPath);
    /// The cached asset of `assetPath` as `type`, or null (nothing loads).
    std::shared_ptr<void> Cached(const std::string& assetPath, std::type_index type) const {
        auto it = cache_.find(CacheKey{assetPath, type});
        return it == cache_.end() ? nullptr : it->second;
    }
    size_t CachedCount() const { return cache_.size(); }
    size_t PendingCount() const { return requests_.size(); }

    void Update() override;

private:
    friend class AssetLoad;
    struct Request {
        std::string path;
        std::type_index type;
        SuccessCallback onSuccess;
        FailureCallback onFailure;
        uint64_t frame;
        uint64_t id;  ///< what its AssetLoad names it by; 0 once cancelled
    };
    void Cancel(uint64_t id);
    bool IsPending(uint64_t id) const;

    struct CacheKey {
        std::string path;
        std::type_index type;
        bool operator==(const CacheKey& o) const { return path == o.path && type == o.type; }
    };
    struct CacheKeyHash {
        size_t operator()(const CacheKey& k) const {
            return std::hash<std::string>()(k.path) ^ k.type.hash_code();
        }
    };

    std::filesystem::path root_;
    BytesFilter filter_;
    std::vector<Request> requests_;
    std::vector<Request> processing_;
    std::unordered_map<CacheKey, std::shared_ptr<void>, CacheKeyHash> cache_;
    std::vector<std::pair<uint64_t, std::function<void()>>> initCallbacks_;
    uint64_t nextRequestId_ = 1;
    bool ready_ = false;
};

}  // namespace framework
