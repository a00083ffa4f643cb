/*
 * Collects file changes from inotify and holds each one back until its file has been quiet for a
 * while. Watch() registers a folder tree, Poll() drains the kernel queue into pending_, and
 * Settled() hands out and removes the entries that have gone quiet. Poll() and Settled() must be
 * given the same frame counter, since one stamps the entries and the other compares against those
 * stamps.
 */
#include "engine/platform/FileWatcher.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#define CURLWOOD_INOTIFY 1
#endif

namespace engine {

FileWatcher::FileWatcher() {
#ifdef CURLWOOD_INOTIFY
    // Non-blocking, so the read loop in Poll() ends when the queue is empty instead of stalling
    // the frame.
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    buffer_.resize(64 * 1024);
#endif
}

FileWatcher::~FileWatcher() {
#ifdef CURLWOOD_INOTIFY
    if (fd_ >= 0) close(fd_);
#endif
}

bool FileWatcher::Available() {
#ifdef CURLWOOD_INOTIFY
    return true;
#else
    return false;
#endif
}

bool FileWatcher::Watch(const std::string& folder, std::string& error) {
#ifdef CURLWOOD_INOTIFY
    if (fd_ < 0) {
        error = std::string("cannot watch files: ") + std::strerror(errno);
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = "'" + folder + "' is not a folder";
        return false;
    }
    AddTree(folder);
    return true;
#else
    (void)folder;
    error = "watching files is not available on this platform";
    return false;
#endif
}

// Adds one watch per folder, because inotify does not descend by itself. The watch is placed
// before the listing, so a subfolder made in between is still noticed. Symlinks are skipped, which
// keeps a link to a parent folder from recursing forever.
void FileWatcher::AddTree(const std::string& folder) {
#ifdef CURLWOOD_INOTIFY
    // What editors do on save: write in place (close-write), or write a new
    // file and move it over the old one (moved-to), or delete and create.
    constexpr uint32_t kMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MODIFY;
    int wd = inotify_add_watch(fd_, folder.c_str(), kMask);
    if (wd >= 0) folders_[wd] = folder;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec)) AddTree(it->path().string());
#else
    (void)folder;
#endif
}

void FileWatcher::Poll(uint64_t frame) {
#ifdef CURLWOOD_INOTIFY
    if (fd_ < 0) return;
    while (true) {
        ssize_t n = read(fd_, buffer_.data(), buffer_.size());
        if (n <= 0) break;
        // Records vary in length: a 16-byte header plus e->len bytes of name. With len 16 the next
        // one starts 32 bytes on.
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer_.data() + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            auto folder = folders_.find(e->wd);
            // No name means the event concerns the watched folder itself. A queue overflow carries
            // descriptor -1, which finds no folder.
            if (folder == folders_.end() || e->len == 0) continue;
            // The kernel pads the name with null bytes, so len is not its real length.
            std::string name(e->name, strnlen(e->name, e->len));
            // Editors' scratch files are not content: "x.asset~", ".x.swp", "#x#".
            if (name.empty() || name[0] == '.' || name[0] == '#' || name.back() == '~') continue;
            std::string path = folder->second + "/" + name;
            if (e->mask & IN_ISDIR) {
                if (e->mask & (IN_CREATE | IN_MOVED_TO)) AddTree(path);
                continue;
            }
            // One entry per path: a further change only moves last forward, which restarts the
            // wait and keeps the entry's place in the order.
            auto it = std::find_if(pending_.begin(), pending_.end(),
                                   [&path](const Change& c) { return c.path == path; });
            if (it == pending_.end())
                pending_.push_back({path, frame, frame});
            else
                it->last = frame;
        }
    }
#else
    (void)frame;
#endif
}

std::vector<std::string> FileWatcher::Settled(uint64_t frame, uint64_t quietFrames) {
    std::vector<std::string> out;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // With last = 10 and quietFrames = 5, the file is held at frame 14 and returned at frame
        // 15.
        if (frame >= it->last + quietFrames) {
            out.push_back(std::move(it->path));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

}  // namespace engine
