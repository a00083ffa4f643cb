#include "engine/core/AssetPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <linux/openat2.h>
#include <sys/syscall.h>
#define CURLWOOD_HAS_OPENAT2 1
#endif
#include <cerrno>
#include <cstdio>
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

constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
constexpr const char* kOutside = "the asset path leads outside the asset root";

[[maybe_unused]] bool& KernelConfinement() {
    static bool on = true;
    return on;
}

struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int Release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

#ifdef CURLWOOD_HAS_OPENAT2
long OpenAt2(int dir, const char* rel, uint64_t resolve) {
    open_how how{};
    how.flags = kReadFlags;
    how.resolve = resolve;
    return ::syscall(SYS_openat2, dir, rel, &how, sizeof how);
}
#endif

std::string OpenError(int err) {
    return err == ENOENT || err == ENOTDIR ? std::string("no such file")
                                           : std::string("cannot be opened: ") + std::strerror(err);
}

// Where an open file really lives, from the kernel's own record of it.
[[maybe_unused]] bool OpenFileInside(int fd, const std::string& realRoot) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    std::error_code ec;
    std::string where = std::filesystem::read_symlink(link, ec).native();
    if (ec || where.empty() || where.front() != '/') return false;
    if (where.compare(0, realRoot.size(), realRoot) != 0) return false;
    return where.size() == realRoot.size() || realRoot.back() == '/' || where[realRoot.size()] == '/';
}

// Reads what `fd` holds when it is a regular file of at most `maxBytes`.
bool ReadOpenFile(int fd, size_t maxBytes, std::string& out, std::string* error) {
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
    if (st.st_size < 0 || static_cast<uintmax_t>(st.st_size) > maxBytes) {
        Set(error, "is larger than " + std::to_string(maxBytes) + " bytes");
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Set(error, std::string("cannot be read: ") + std::strerror(errno));
            return false;
        }
        if (n == 0) break;  // shrank while being read: take what is there
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return true;
}
}  // namespace

void AssetPath::SetKernelConfinement(bool on) {
    KernelConfinement() = on;
}

int AssetPath::OpenBeneath(const std::string& root, std::string_view assetPath, std::string* error) {
    std::string file = Resolve(root, assetPath, error);
    if (file.empty()) return -1;
#ifdef __EMSCRIPTEN__
    // The page's files are the packed assets: no links, nobody to swap one in.
    int plain = ::open(file.c_str(), kReadFlags);
    if (plain < 0) Set(error, OpenError(errno));
    return plain;
#else
    const std::string rel(assetPath.substr(kPrefix.size()));
    Fd dir(::open(root.empty() ? "." : root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0) {
        Set(error, "the asset root \"" + root + "\" cannot be read");
        return -1;
    }
#ifdef CURLWOOD_HAS_OPENAT2
    if (KernelConfinement()) {
        // The kernel resolves every part below the root's folder, so no
        // link swapped in after the check above can lead the open outside.
        long fd = OpenAt2(dir.fd, rel.c_str(), RESOLVE_BENEATH);
        if (fd < 0 && errno == EXDEV) {
            // An absolute link that lands inside the root: open its real
            // location, now with no link allowed on the way.
            std::error_code ec;
            std::filesystem::path realRoot = std::filesystem::canonical(root, ec);
            std::filesystem::path realFile = ec ? realRoot : std::filesystem::weakly_canonical(file, ec);
            std::string inner = ec ? std::string() : realFile.lexically_relative(realRoot).native();
            if (inner.empty() || inner == "." || inner.rfind("..", 0) == 0) {
                Set(error, std::string(kOutside) + ": \"" + std::string(assetPath) + "\"");
                return -1;
            }
            fd = OpenAt2(dir.fd, inner.c_str(), RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS);
        }
        if (fd >= 0) return static_cast<int>(fd);
        int err = errno;
        if (err == EXDEV || err == ELOOP) {
            Set(error, std::string(kOutside) + ": \"" + std::string(assetPath) + "\"");
            return -1;
        }
        // Kernels before 5.6 and some sandboxes have no openat2: take the
        // way below. Any other failure is the file's own.
        if (err != ENOSYS && err != EPERM && err != EINVAL && err != E2BIG) {
            Set(error, OpenError(err));
            return -1;
        }
    }
#endif
    // Without the kernel's help: open without waiting, then judge where the
    // file that was opened really lives, so what is read is what was checked.
    Fd fd(::openat(dir.fd, rel.c_str(), kReadFlags));
    if (fd.fd < 0) {
        Set(error, OpenError(errno));
        return -1;
    }
    std::error_code ec;
    std::string realRoot = std::filesystem::canonical(root, ec).native();
    if (ec || !OpenFileInside(fd.fd, realRoot)) {
        Set(error, std::string(kOutside) + ": \"" + std::string(assetPath) + "\"");
        return -1;
    }
    return fd.Release();
#endif
}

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
    if (assetPath.substr(0, kPrefix.size()) != kPrefix)
        return fail("an asset path must be relative to the asset root and start with \"Assets/\"");
    std::string_view rel = assetPath.substr(kPrefix.size());
    if (rel.find('\0') != std::string_view::npos || rel.find('\\') != std::string_view::npos ||
        rel.find(':') != std::string_view::npos)
        return fail("the asset path holds characters that are not allowed");
    if (rel.empty() || rel.front() == '/')
        return fail("the asset path is absolute or empty after \"Assets/\"");
    // Every part must be a plain name: no "..", no ".", no empty part.
    for (size_t start = 0; start <= rel.size();) {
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
    Fd fd(OpenBeneath(root, assetPath, error));
    if (fd.fd >= 0 && ReadOpenFile(fd.fd, maxBytes, out, error)) return true;
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec))
        Set(error, "the asset root \"" + root + "\" cannot be read");
    return false;
}

bool AssetPath::ReadFile(const std::string& file, size_t maxBytes, std::string& out, std::string* error) {
    // Opened without blocking and judged on the open file: a pipe put in
    // place between a check and the open would otherwise hang the reader.
    Fd fd(::open(file.c_str(), kReadFlags));
    if (fd.fd < 0) {
        Set(error, OpenError(errno));
        return false;
    }
    return ReadOpenFile(fd.fd, maxBytes, out, error);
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
