#include "engine/app/FileWrite.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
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

}  // namespace
