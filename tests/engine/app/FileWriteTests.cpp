#include "engine/app/FileWrite.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> gHeard;
void Heard(const std::string& path) {
    gHeard.push_back(path);
}

class FileWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("curlwood-filewrite-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        gHeard.clear();
        engine::SetFileWrittenListener(&Heard);
    }
    void TearDown() override {
        engine::SetFileWrittenListener(nullptr);
        gHeard.clear();
        fs::remove_all(folder);
    }
    fs::path folder;
};

// The browser copies its data folder out after each write it hears of: only
// a write that landed is heard, and only once.
TEST_F(FileWriteTest, TheListenerHearsEveryReplacementThatLanded) {
    const std::string path = (folder / "save.config").string();
    engine::FileWriteError error;
    ASSERT_TRUE(engine::ReplaceFileAtomically(path, path + ".tmp.", "first", error));
    ASSERT_TRUE(engine::ReplaceFileAtomically(path, path + ".tmp.", "second", error));
    EXPECT_EQ(gHeard, (std::vector<std::string>{path, path}));

    // A folder that cannot be made (a file stands in its way): nothing written, nothing heard.
    std::ofstream(folder / "blocker") << "x";
    const std::string blocked = (folder / "blocker" / "save.config").string();
    EXPECT_FALSE(engine::ReplaceFileAtomically(blocked, blocked + ".tmp.", "third", error));
    EXPECT_EQ(gHeard.size(), 2u);

    // Without a listener writes go on unheard.
    engine::SetFileWrittenListener(nullptr);
    ASSERT_TRUE(engine::ReplaceFileAtomically(path, path + ".tmp.", "fourth", error));
    EXPECT_EQ(gHeard.size(), 2u);
}

/// A disk that fills up: while it lives, writes past `bytes` fail.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // the failed write is the answer, not a signal
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

size_t OpenDescriptors() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// A game writes its save and report data thousands of times a session: a
// descriptor kept by any way through would run the process out of them.
TEST_F(FileWriteTest, NoWayThroughKeepsADescriptorOrATemporary) {
    fs::create_directories(folder / "a folder in the way");
    std::ofstream(folder / "blocker") << "x";
    struct Case {
        const char* what;
        fs::path path;
        bool lands;
        bool diskFull = false;
    } cases[] = {
        {"a new file", folder / "save.config", true},
        {"replacing it", folder / "save.config", true},
        {"a folder standing where the file goes", folder / "a folder in the way", false},
        {"a file standing where its folder goes", folder / "blocker" / "save.config", false},
        {"a disk that fills up during the write", folder / "save.config", false, true},
    };
    const size_t before = OpenDescriptors();
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            engine::FileWriteError error;
            std::optional<FileSizeLimit> full;
            if (c.diskFull) full.emplace(3);
            EXPECT_EQ(engine::ReplaceFileAtomically(c.path.string(), c.path.string() + ".tmp.", "bytes", error),
                      c.lands);
        }
    EXPECT_EQ(OpenDescriptors(), before);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a folder in the way", "blocker", "save.config"}));
}

}  // namespace
