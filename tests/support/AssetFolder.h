// A throw-away asset root for tests: write files by asset path, point a
// resource component at it, and it is removed with the fixture.
#pragma once

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace curlwood::test {

class AssetFolder {
public:
    AssetFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "curlwood-assets-XXXXXX").string();
        root = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~AssetFolder() {
        std::error_code ec;
        if (!root.empty()) std::filesystem::remove_all(root, ec);
    }
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;

    /// `assetPath` starts with "Assets/".
    void Write(const std::string& assetPath, const std::string& text) const {
        std::filesystem::path file = root / assetPath.substr(7);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    /// Copies every file under `folder` (an asset root such as the game's own) in.
    void CopyFrom(const std::filesystem::path& folder) const {
        std::filesystem::copy(
            folder, root,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    const std::filesystem::path& Root() const { return root; }

private:
    std::filesystem::path root;
};

}  // namespace curlwood::test
