// How the bytes of an asset file become an object of a given type. Each
// asset type registers one loader; the resource component looks it up by
// the type asked for. A loader answers null and says why on bad bytes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace framework {

class AssetLoaders {
public:
    /// `path` is the asset path (for messages); `bytes` the whole file.
    using Loader = std::function<std::shared_ptr<void>(const std::string& path, std::string_view bytes,
                                                        std::string& error)>;

    template <typename T>
    static void Register(std::function<std::shared_ptr<T>(const std::string& path, std::string_view bytes,
                                                          std::string& error)>
                             loader) {
        Map()[std::type_index(typeid(T))] = [loader](const std::string& path, std::string_view bytes,
                                                     std::string& error) -> std::shared_ptr<void> {
            return loader(path, bytes, error);
        };
    }
    static const Loader* Find(std::type_index type) {
        auto it = Map().find(type);
        return it == Map().end() ? nullptr : &it->second;
    }

private:
    static std::unordered_map<std::type_index, Loader>& Map() {
        static std::unordered_map<std::type_index, Loader> loaders;
        return loaders;
    }
};

/// The raw bytes of a file, for assets read as they are (tables).
struct BytesAsset {
    std::string bytes;
};

/// Plain text.
struct TextAsset {
    std::string text;
};

}  // namespace framework
