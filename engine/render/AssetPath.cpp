#include "engine/render/AssetPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {
constexpr std::string_view kPrefix = "Assets/";

// An installed program's content lies at a fixed place relative to the program
// itself, so a tree unpacked or moved anywhere still finds it. Empty when the
// program does not sit in such a tree (a build folder).
std::string InstalledRoot() {
#if defined(__linux__)
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string_view fromBin = CURLWOOD_CONTENT_FROM_BIN;
    if (ec || exe.empty() || fromBin.empty()) return {};
    std::filesystem::path root = (exe.parent_path() / fromBin).lexically_normal();
    if (std::filesystem::is_directory(root / "Game", ec)) return root.string();
#endif
    return {};
}

std::string& RootStorage() {
    static std::string root = [] {
        const char* env = std::getenv("CURLWOOD_ASSET_DIR");
        if (env && *env) return std::string(env);
        std::string installed = InstalledRoot();
        return installed.empty() ? std::string(CURLWOOD_DEFAULT_ASSET_DIR) : installed;
    }();
    return root;
}

void Set(std::string* error, std::string why) {
    if (error) *error = std::move(why);
}
}  // namespace

const std::string& AssetPath::Root() {
    return RootStorage();
}
void AssetPath::SetRoot(std::string root) {
    RootStorage() = std::move(root);
}

std::string AssetPath::Resolve(std::string_view assetPath, std::string* error) {
    return Resolve(Root(), assetPath, error);
}

std::string AssetPath::Resolve(const std::string& root, std::string_view assetPath, std::string* error) {
    auto fail = [&](const char* why) {
        // The path is cut at a NUL so the message stays printable.
        Set(error, std::string(why) + ": \"" + std::string(assetPath.substr(0, assetPath.find('\0'))) + "\"");
        return std::string();
    };
    // substr stops at the end of a short path, so "Ass" compares unequal here instead of throwing.
    if (assetPath.substr(0, kPrefix.size()) != kPrefix)
        return fail("an asset path must be relative to the asset root and start with \"Assets/\"");
    std::string_view rel = assetPath.substr(kPrefix.size());
    if (rel.find('\0') != std::string_view::npos || rel.find('\\') != std::string_view::npos ||
        rel.find(':') != std::string_view::npos)
        return fail("the asset path holds characters that are not allowed");
    // "Assets//x.png" leaves "/x.png" and is refused here.
    if (rel.empty() || rel.front() == '/')
        return fail("the asset path is absolute or empty after \"Assets/\"");
    // Every part must be a plain name: no "..", no ".", no empty part.
    for (size_t start = 0; start <= rel.size();) {
        // For "Game/x.png" the parts are [0,4) and [5,10), then start is 11 and the loop ends.
        // "Game/" gives start 5, equal to the size, so one more pass finds the empty last part and
        // refuses it.
        size_t end = rel.find('/', start);
        if (end == std::string_view::npos) end = rel.size();
        std::string_view part = rel.substr(start, end - start);
        if (part == "." || part == "..")
            return fail("the asset path steps out of its folder and leaves the asset root");
        if (part.empty()) return fail("the asset path has an empty part");
        start = end + 1;
    }
    std::string out = root;
    if (!out.empty() && out.back() != '/') out += '/';
    out += rel;
    // A link inside the root may still lead outside it.
    if (!IsInside(root, out)) return fail("the asset path leads outside the asset root");
    return out;
}

bool AssetPath::Read(std::string_view assetPath, std::string& out, std::string* error, size_t maxBytes) {
    return Read(Root(), assetPath, out, error, maxBytes);
}

bool AssetPath::Read(const std::string& root, std::string_view assetPath, std::string& out,
                     std::string* error, size_t maxBytes) {
    std::string file = Resolve(root, assetPath, error);
    if (file.empty()) return false;
    if (ReadFile(file, maxBytes, out, error)) return true;
    // A missing root still resolves and then fails as "no such file"; this replaces that reason
    // with the one that explains it.
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec))
        Set(error, "the asset root \"" + root + "\" cannot be read");
    return false;
}

bool AssetPath::ReadFile(const std::string& file, size_t maxBytes, std::string& out, std::string* error) {
    // Opened without blocking and judged on the open file: a pipe put in
    // place between a check and the open would otherwise hang the reader.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Kept at once, since building the message could change errno.
        int err = errno;
        Set(error, err == ENOENT || err == ENOTDIR ? std::string("no such file")
                                                   : std::string("cannot be opened: ") + std::strerror(err));
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        Set(error, std::string("cannot be read: ") + std::strerror(errno));
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        Set(error, "is a folder, not a file");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        Set(error, "is not a regular file (a device or a pipe)");
        return false;
    }
    // The negative test comes first because the cast would turn such a size into a huge one. A
    // file of exactly maxBytes passes.
    if (st.st_size < 0 || static_cast<uintmax_t>(st.st_size) > maxBytes) {
        Set(error, "is larger than " + std::to_string(maxBytes) + " bytes");
        return false;
    }
    // Earlier failures leave out untouched; from here on it is overwritten, even if a read then
    // fails.
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        // A signal interrupted the read before any byte arrived, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Set(error, std::string("cannot be read: ") + std::strerror(errno));
            return false;
        }
        if (n == 0) break;  // shrank while being read: take what is there
        got += static_cast<size_t>(n);
    }
    // If 100 bytes were expected and 60 came, the 40 zero bytes at the end are dropped.
    out.resize(got);
    return true;
}

bool AssetPath::IsInside(const std::string& root, const std::string& file) {
    std::error_code ec;
    // weakly_canonical accepts a path whose last parts do not exist, so a missing file is still
    // placed and ReadFile reports it.
    std::string realRoot = std::filesystem::weakly_canonical(root, ec).native();
    if (ec || realRoot.empty()) return false;
    std::string realFile = std::filesystem::weakly_canonical(file, ec).native();
    if (ec) return false;
    // The root itself counts as inside. A root of "/" already ends in the separator, so the next
    // character is not tested for one.
    if (realFile.compare(0, realRoot.size(), realRoot) != 0) return false;
    // "/a/bc" is not inside "/a/b": the next character must start a new part.
    return realFile.size() == realRoot.size() || realRoot.back() == '/' || realFile[realRoot.size()] == '/';
}

}  // namespace engine
