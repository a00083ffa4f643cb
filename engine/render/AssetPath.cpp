#include "engine/render/AssetPath.h"

#include <cstdlib>
#include <filesystem>

namespace engine {

namespace {
std::string& RootStorage() {
    static std::string root = [] {
        const char* env = std::getenv("CURLWOOD_ASSET_DIR");
        return std::string(env && *env ? env : CURLWOOD_DEFAULT_ASSET_DIR);
    }();
    return root;
}

bool IEqualsPrefix(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = s[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}
}  // namespace

const std::string& AssetPath::Root() {
    return RootStorage();
}
void AssetPath::SetRoot(std::string root) {
    RootStorage() = std::move(root);
}

std::string AssetPath::Resolve(std::string_view assetPath, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = std::string(why) + ": \"" + std::string(assetPath) + "\"";
        return std::string();
    };
    if (assetPath.empty()) return fail("empty asset path");
    if (assetPath.front() == '/' || assetPath.find('\\') != std::string_view::npos ||
        assetPath.find(':') != std::string_view::npos)
        return fail("asset path must be relative to the asset root");
    std::string_view rel = assetPath;
    if (IEqualsPrefix(rel, "assets/")) rel.remove_prefix(7);
    // Every part must be a plain name: no "..", no ".", no empty part.
    size_t start = 0;
    while (start <= rel.size()) {
        size_t end = rel.find('/', start);
        if (end == std::string_view::npos) end = rel.size();
        std::string_view part = rel.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return fail("asset path leaves the asset root");
        start = end + 1;
    }
    std::string out = Root();
    if (!out.empty() && out.back() != '/') out += '/';
    out += rel;
    // A link inside the root may still lead outside it.
    if (!IsInside(Root(), out)) return fail("asset path leads outside the asset root");
    return out;
}

bool AssetPath::IsInside(const std::string& root, const std::string& file) {
    std::error_code ec;
    std::string realRoot = std::filesystem::weakly_canonical(root, ec).native();
    if (ec || realRoot.empty()) return false;
    std::string realFile = std::filesystem::weakly_canonical(file, ec).native();
    if (ec) return false;
    if (realFile.compare(0, realRoot.size(), realRoot) != 0) return false;
    // "/a/bc" is not inside "/a/b": the next character must start a new part.
    return realFile.size() == realRoot.size() || realRoot.back() == '/' || realFile[realRoot.size()] == '/';
}

}  // namespace engine
