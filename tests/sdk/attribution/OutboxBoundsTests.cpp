// The outbox as the data folder may hold it: a link, a pipe, a folder or a
// device in its place is named once and the game plays on without waiting;
// a full outbox drops its oldest whole lines and counts them; a kill during
// that rewrite leaves a temporary the next start clears.
#include "engine/core/Log.h"
#include "sdk/attribution/LocalAttributionService.h"
#include "tests/support/AssetFolder.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using sdk::LocalAttributionService;

class OutboxBounds : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        service = LocalAttributionService::Create();
        outbox = folder.Root() / LocalAttributionService::kOutboxFileName;
        service->SetOutboxPath(outbox.string());
    }
    void Start() {
        service->SetApplicationId("com.kolv.curlwood");
        service->Initialise("dev-key-under-test", "Receiver");
    }
    std::vector<std::string> Lines() const {
        std::ifstream in(outbox, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }

    curlwood::test::AssetFolder folder, outside;
    fs::path outbox;
    LocalAttributionService* service = nullptr;
};

TEST_F(OutboxBounds, ALinkPipeFolderOrDeviceInItsPlaceIsNamedOnceAndNothingWaits) {
    std::ofstream(outside.Root() / "elsewhere.jsonl", std::ios::binary) << "someone else's\n";
    struct Kind {
        const char* what;
        std::function<bool(const fs::path&)> make;
        const char* reason;
    } kinds[] = {
        {"a link to a file outside",
         [&](const fs::path& p) {
             fs::create_symlink(outside.Root() / "elsewhere.jsonl", p);
             return true;
         },
         "it is a link, not a file"},
        {"a dangling link",
         [&](const fs::path& p) {
             fs::create_symlink(outside.Root() / "nowhere.jsonl", p);
             return true;
         },
         "it is a link, not a file"},
        {"a pipe nobody reads", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
         "it is a pipe, not a file"},
        {"a folder", [](const fs::path& p) { return fs::create_directory(p); }, "it is a folder, not a file"},
        {"a device", [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
         "it is a device, not a file"},
    };
    Start();
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        fs::remove_all(outbox);
        if (!k.make(outbox)) {
            std::printf("  (%s: cannot be made here, left out)\n", k.what);
            continue;
        }
        LogCapture log;
        for (int i = 0; i < 5; ++i) service->SendEvent("Login", {{"n", std::to_string(i)}});
        StepFrames(2);
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "named once, not for every event";
        EXPECT_TRUE(log.Contains(k.reason, LogLevel::Error));
        EXPECT_TRUE(log.Contains(outbox.string(), LogLevel::Error));
        // Once usable again, the next refusal is named again.
        fs::remove_all(outbox);
        service->SendEvent("Login", {});
    }
    // Nothing was written through the link, and a usable outbox is used again.
    std::ifstream in(outside.Root() / "elsewhere.jsonl");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "someone else's\n");
    fs::remove_all(outbox);
    LogCapture log;
    service->SendEvent("Login", {});
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(OutboxBounds, AFullOutboxDropsItsOldestWholeLinesAndCountsThem) {
    constexpr size_t kCap = 4096;
    service->SetMaxOutboxBytes(kCap);
    Start();
    LogCapture log;
    constexpr int kEvents = 400;
    for (int i = 0; i < kEvents; ++i) service->SendEvent("Login", {{"n", std::to_string(i)}});
    EXPECT_LE(fs::file_size(outbox), kCap);
    std::vector<std::string> lines = Lines();
    ASSERT_GT(lines.size(), 2u);
    uint64_t dropped = 0;
    ASSERT_TRUE(LocalAttributionService::IsDroppedNote(lines.front(), dropped)) << lines.front();
    // Every line left is whole JSON; the newest events are kept, in order,
    // and with the note's count they account for every event sent.
    int previous = -1;
    for (size_t i = 1; i < lines.size(); ++i) {
        auto j = nlohmann::json::parse(lines[i], nullptr, false);
        ASSERT_TRUE(j.is_object()) << lines[i];
        int n = std::stoi(j["values"]["n"].get<std::string>());
        if (previous >= 0) {
            EXPECT_EQ(n, previous + 1);
        }
        previous = n;
    }
    EXPECT_EQ(previous, kEvents - 1);
    EXPECT_EQ(dropped + (lines.size() - 1), static_cast<uint64_t>(kEvents));
    EXPECT_TRUE(log.Contains("oldest lines were dropped", LogLevel::Warning));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Compaction halves the file: far fewer rewrites than events.
    EXPECT_LT(log.Count(LogLevel::Warning), kEvents / 10);
}

TEST_F(OutboxBounds, ARewriteKilledBeforeItsRenameLeavesATemporaryTheNextStartClears) {
    const fs::path left = folder.Root() / (std::string(LocalAttributionService::kOutboxFileName) + ".tmp.k1LLed");
    const fs::path alike = folder.Root() / (std::string(LocalAttributionService::kOutboxFileName) + ".tmp.short");
    std::ofstream(left, std::ios::binary) << "{\"dropped\":3,";
    std::ofstream(alike, std::ios::binary) << "not ours";
    Start();
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(alike));
}

}  // namespace
