// The one way into the asset folder. The game's asset paths
// ("Assets/Game/Texture/x.png") map onto files under the asset root; every
// engine and framework read goes through Resolve and Read here, so a
// template, material or mod folder cannot name a file outside the root, a
// pipe that never ends or a file of gigabytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class AssetPath {
public:
    /// Largest asset file read unless the reader asks for less.
    static constexpr size_t kMaxAssetBytes = 64u * 1024 * 1024;

    /// Folder that "Assets/" stands for; defaults to the build's asset folder,
    /// or $CURLWOOD_ASSET_DIR when set.
    static const std::string& Root();
    static void SetRoot(std::string root);

    /// File path for `assetPath` under the root, or empty with `error` set.
    /// The path must start with "Assets/"; no absolute path, "..", ".",
    /// empty part, backslash, colon or NUL; its real location (links
    /// followed) must stay inside the root's.
    static std::string Resolve(std::string_view assetPath, std::string* error = nullptr);
    static std::string Resolve(const std::string& root, std::string_view assetPath, std::string* error);

    /// Opens `assetPath` for reading, refusing what Resolve refuses; the open
    /// itself stays below the root (openat2 with RESOLVE_BENEATH, or where
    /// the kernel lacks it, a check of the file that was opened), so a link
    /// swapped in after the check cannot lead it outside. A descriptor the
    /// caller closes, or -1 with `error` set.
    static int OpenBeneath(const std::string& root, std::string_view assetPath, std::string* error);
    /// Off: opens as a kernel without openat2 would (for the tests of that way).
    static void SetKernelConfinement(bool on);

    /// Opens through OpenBeneath, then reads the whole file (see ReadFile).
    static bool Read(std::string_view assetPath, std::string& out, std::string* error,
                     size_t maxBytes = kMaxAssetBytes);
    static bool Read(const std::string& root, std::string_view assetPath, std::string& out,
                     std::string* error, size_t maxBytes = kMaxAssetBytes);

    /// Reads the whole of `file` when it is a regular file of at most
    /// `maxBytes`; a folder, device or pipe is refused without waiting on
    /// it. False with `error` (the reason, without the name) otherwise.
    static bool ReadFile(const std::string& file, size_t maxBytes, std::string& out, std::string* error);

    /// True when `file`'s real location (links followed) lies inside `root`'s.
    /// Paths whose real location cannot be worked out count as outside.
    static bool IsInside(const std::string& root, const std::string& file);
};

}  // namespace engine
