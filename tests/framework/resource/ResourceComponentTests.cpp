#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/resource/ResourceComponent.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace framework;
namespace fs = std::filesystem;

namespace {
class ResourceTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dir = fs::temp_directory_path() / ("curlwood_res_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "assets/Game/Setting");
        fs::create_directories(dir / "outside");
        Write(dir / "assets/Game/Setting/a.txt", "hello");
        Write(dir / "outside/secret.txt", "nope");
        resources = engine::GameObject::Create("res")->AddComponent<ResourceComponent>();
        resources->SetAssetRoot(dir / "assets");
    }
    void TearDown() override {
        EngineFixture::TearDown();
        fs::remove_all(dir);
    }
    static void Write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
    fs::path dir;
    ResourceComponent* resources = nullptr;
};
}  // namespace

TEST_F(ResourceTest, CompletionArrivesInALaterFrameNeverInsideTheRequest) {
    std::string got;
    resources->LoadAsset<TextAsset>("Assets/Game/Setting/a.txt",
                                    [&](std::shared_ptr<TextAsset> t) { got = t ? t->text : "<null>"; });
    EXPECT_EQ(got, "");
    StepFrames(1);
    EXPECT_EQ(got, "hello");
    bool ready = false;
    resources->InitResources([&] { ready = true; });
    EXPECT_FALSE(ready);
    StepFrames(1);
    EXPECT_TRUE(ready);
}

TEST_F(ResourceTest, PathsThatLeaveTheRootAreRefused) {
    fs::create_symlink(dir / "outside", dir / "assets/Game/link");
    struct Case {
        const char* path;
        const char* reason;
    } cases[] = {
        {"Assets/Game/../../outside/secret.txt", "steps out"},  // parent steps
        {"Assets//etc/passwd", "absolute"},                    // absolute after the prefix
        {"Game/Setting/a.txt", "Assets/"},                     // no prefix
        {"Assets/Game/link/secret.txt", "outside"},             // a link that leads out
        {"Assets/Game/Setting/missing.txt", "no such file"},    // plain miss
    };
    for (auto& c : cases) {
        engine::LogCapture log;
        bool called = false;
        resources->LoadAsset<TextAsset>(c.path, [&](std::shared_ptr<TextAsset>) { called = true; });
        StepFrames(1);
        EXPECT_FALSE(called) << c.path;
        ASSERT_EQ(log.Errors().size(), 1u) << c.path;
        EXPECT_NE(log.Errors()[0].find(c.path), std::string::npos);
        EXPECT_NE(log.Errors()[0].find(c.reason), std::string::npos) << log.Errors()[0];
    }
}

TEST_F(ResourceTest, CacheSharesAndUnloadReleases) {
    std::shared_ptr<TextAsset> first, second;
    resources->LoadAsset<TextAsset>("Assets/Game/Setting/a.txt", [&](auto t) { first = t; });
    resources->LoadAsset<TextAsset>("Assets/Game/Setting/a.txt", [&](auto t) { second = t; });
    StepFrames(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(resources->CachedCount(), 1u);
    resources->UnloadAsset(first.get());
    EXPECT_EQ(resources->CachedCount(), 0u);
}
