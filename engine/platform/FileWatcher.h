// Tells which files under some folders changed, for reading content again
// while the game runs. Linux inotify, never blocking: Poll() takes what the
// kernel queued since the last call, Settled() answers each changed file once
// its changes have stopped for a number of frames, so an editor's save (a
// truncate and a few writes, or a new file renamed over the old one) is one
// change, not several. Counting frames rather than seconds keeps a headless
// run with a fixed step, and a test, exact. Not in the browser build.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileWatcher {
public:
    FileWatcher();
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    /// False when this platform cannot watch files.
    static bool Available();
    /// Watches `folder` and every folder below it (new ones too). False with `error`.
    bool Watch(const std::string& folder, std::string& error);
    /// Takes the changes the kernel has queued; `frame` stamps them.
    void Poll(uint64_t frame);
    /// Files changed and then left alone for at least `quietFrames` by `frame`,
    /// each once per burst of changes, in the order their bursts began.
    std::vector<std::string> Settled(uint64_t frame, uint64_t quietFrames);
    size_t PendingCount() const { return pending_.size(); }

private:
    void AddTree(const std::string& folder);
    int fd_ = -1;
    std::unordered_map<int, std::string> folders_;  ///< watch descriptor -> folder
    struct Change {
        std::string path;
        uint64_t first = 0, last = 0;
    };
    std::vector<Change> pending_;
    std::vector<char> buffer_;
};

}  // namespace engine
