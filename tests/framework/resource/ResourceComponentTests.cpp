/*
 * Checks how ResourceComponent loads assets: which paths it reads or refuses, when callbacks run,
 * how loaded assets are shared, and what dropping a load handle does. Tests run against a real
 * folder tree on disk, with the asset root at its assets subfolder and a sibling folder outside
 * that root. A request returns an AssetLoad at once and is answered only when StepFrames advances
 * the engine, so the checks come in pairs, before and after the step. Refusals are observed
 * through the captured error log or the error string of a direct read.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/AssetPath.h"
#include "framework/resource/ResourceComponent.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

using namespace framework;
namespace fs = std::filesystem;

namespace {
class ResourceTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The process id and the test name keep parallel test processes out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("curlwood_res_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same name may have left, since the tests create
        // links and a pipe that must not exist yet.
        fs::remove_all(dir);
        fs::create_directories(dir / "assets/Game/Setting");
        fs::create_directories(dir / "outside");
        Write(dir / "assets/Game/Setting/a.txt", "hello");
        Write(dir / "outside/secret.txt", "nope");
        resources = engine::GameObject::Create("res")->AddComponent<ResourceComponent>();
        resources->SetAssetRoot(dir / "assets");
    }
    void TearDown() override {
        // The engine fixture goes down first, while the files its objects were pointed at still
        // exist.
        EngineFixture::TearDown();
        fs::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the caller goes on. The parent folder must exist already, because ofstream creates none.
    static void Write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
    fs::path dir;
    ResourceComponent* resources = nullptr;
};
}  // namespace

TEST_F(ResourceTest, CompletionArrivesInALaterFrameNeverInsideTheRequest) {
    std::string got;
    // The handle has to be kept in a variable: a discarded one would be destroyed at the end of
    // the statement and cancel the load.
    AssetLoad load = resources->LoadAsset<TextAsset>(
        "Assets/Game/Setting/a.txt", [&](std::shared_ptr<TextAsset> t) { got = t ? t->text : "<null>"; });
    // An empty string means the callback has not run at all, because a null asset would have left
    // "<null>" here.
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
    // The path through this link has no parent steps in its text, so only resolving the link shows
    // that it ends outside the root.
    fs::create_symlink(dir / "outside", dir / "assets/Game/link");
    struct Case {
        const char* path;
        const char* reason;
    } cases[] = {
        {"Assets/Game/../../outside/secret.txt", "steps out"},  // parent steps
        {"Assets//etc/passwd", "absolute"},                     // absolute after the prefix
        {"Game/Setting/a.txt", "Assets/"},                      // no prefix
        {"Assets/Game/link/secret.txt", "outside"},             // a link that leads out
        {"Assets/Game/Setting/missing.txt", "no such file"},    // plain miss
    };
    for (auto& c : cases) {
        // A fresh capture per row lets the check below expect exactly one error for this path.
        engine::LogCapture log;
        bool called = false;
        AssetLoad load =
            resources->LoadAsset<TextAsset>(c.path, [&](std::shared_ptr<TextAsset>) { called = true; });
        StepFrames(1);
        EXPECT_FALSE(called) << c.path;
        // A fatal check, because the lines below index the first error.
        ASSERT_EQ(log.Errors().size(), 1u) << c.path;
        EXPECT_NE(log.Errors()[0].find(c.path), std::string::npos);
        EXPECT_NE(log.Errors()[0].find(c.reason), std::string::npos) << log.Errors()[0];
    }
}

// The framework's reads and the engine's own (materials, textures) take the
// same way in: the same paths are refused for the same reasons.
TEST_F(ResourceTest, OneCheckedWayInForEveryRead) {
    // Opening a pipe for reading normally blocks until a writer appears, so a reader that opened
    // before checking the file type would hang here.
    ASSERT_EQ(::mkfifo((dir / "assets/Game/Setting/pipe.txt").c_str(), 0600), 0);
    fs::create_directories(dir / "assets/Game/Setting/folder.txt");
    Write(dir / "assets/Game/Setting/big.bytes", "x");
    // One byte over the limit. The table below spells the limit out as 67108864, so a change to
    // the constant needs a change there too.
    fs::resize_file(dir / "assets/Game/Setting/big.bytes", engine::AssetPath::kMaxAssetBytes + 1);
    fs::create_symlink(dir / "assets/Game/Setting/a.txt", dir / "assets/Game/inner-link.txt");
    // The path is a std::string so that one row can hold a zero byte: the explicit length 30 is 25
    // characters of a.txt's path, the zero and ".png". Built without the length, it would end at
    // 25 and name a readable file.
    struct Case {
        std::string path;
        const char* reason;  ///< empty: read
    } cases[] = {
        {"Assets/Game/Setting/a.txt", ""},
        {"Assets/Game/inner-link.txt", ""},  // a link that stays inside
        {"Assets/Game/Setting/pipe.txt", "is not a regular file"},
        {"Assets/Game/Setting/folder.txt", "is a folder"},
        {"Assets/Game/Setting/big.bytes", "is larger than 67108864 bytes"},
        {std::string("Assets/Game/Setting/a.txt\0.png", 30), "not allowed"},
        {"Assets/Game/./Setting/a.txt", "steps out"},
        {"assets/Game/Setting/a.txt", "start with \"Assets/\""},
        {"Assets/Game\\Setting\\a.txt", "not allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string framework, engineSide, bytes, engineBytes;
        bool viaFramework = resources->ReadBytes(c.path, bytes, framework);
        // Points the static engine-side root at the same folder, so both readers resolve the path
        // against one place.
        engine::AssetPath::SetRoot((dir / "assets").string());
        bool viaEngine = engine::AssetPath::Read(c.path, engineBytes, &engineSide);
        // An empty reason starts with the terminating zero, so this expects true just for the rows
        // that should be read.
        EXPECT_EQ(viaFramework, !*c.reason);
        EXPECT_EQ(viaEngine, viaFramework);
        // Compares the whole messages, not only the reason fragment.
        EXPECT_EQ(framework, engineSide);
        if (*c.reason) {
            EXPECT_NE(framework.find(c.reason), std::string::npos) << framework;
        } else {
            EXPECT_EQ(bytes, "hello");
            EXPECT_EQ(engineBytes, "hello");
        }
    }
}

TEST_F(ResourceTest, CacheSharesAndUnloadReleases) {
    std::shared_ptr<TextAsset> first, second;
    AssetLoad one = resources->LoadAsset<TextAsset>("Assets/Game/Setting/a.txt", [&](auto t) { first = t; });
    // Asked before any frame has passed, so the first request is still unanswered and both must
    // end up with one object.
    AssetLoad two = resources->LoadAsset<TextAsset>("Assets/Game/Setting/a.txt", [&](auto t) { second = t; });
    StepFrames(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(resources->CachedCount(), 1u);
    // Only the cache lets go here; first and second still own the asset, so the pointer stays
    // valid.
    resources->UnloadAsset(first.get());
    EXPECT_EQ(resources->CachedCount(), 0u);
}

// A load is held by the handle it returns: however the handle goes before
// the answer, the callbacks never run, and nothing is left pending.
TEST_F(ResourceTest, ACancelledLoadNeverCallsBack) {
    struct Case {
        const char* name;
        void (*drop)(AssetLoad& load);
        bool loaderGoesFirst;
    } cases[] = {
        {"destroyed", [](AssetLoad& load) { AssetLoad gone = std::move(load); }, false},
        {"cancelled", [](AssetLoad& load) { load.Cancel(); }, false},
        {"assigned over", [](AssetLoad& load) { load = AssetLoad(); }, false},
        // Dropping a load whose loader was freed first does nothing.
        {"loader gone first", [](AssetLoad& load) { load = AssetLoad(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool succeeded = false, failed = false;
        AssetLoad load = resources->LoadAsset<TextAsset>(
            "Assets/Game/Setting/a.txt", [&](std::shared_ptr<TextAsset>) { succeeded = true; },
            [&](const std::string&, const std::string&) { failed = true; });
        EXPECT_TRUE(load.Pending());
        EXPECT_EQ(resources->PendingCount(), 1u);
        if (c.loaderGoesFirst) {
            // From here until the new component is assigned below, `resources` dangles and must
            // not be used.
            engine::Object::DestroyImmediate(resources->gameObject());
            EXPECT_FALSE(load.Pending());
        }
        c.drop(load);
        EXPECT_FALSE(load.Pending());
        if (c.loaderGoesFirst) {
            // Created only after the drop, so the handle is dropped with its loader gone. The
            // checks below and any later row need a live component.
            resources = engine::GameObject::Create("res")->AddComponent<ResourceComponent>();
            resources->SetAssetRoot(dir / "assets");
        }
        EXPECT_EQ(resources->PendingCount(), 0u);
        // An uncancelled load would be answered within one frame, so two leave room for a late
        // callback to show up.
        StepFrames(2);
        EXPECT_FALSE(succeeded);
        EXPECT_FALSE(failed);
        EXPECT_EQ(resources->CachedCount(), 0u);  // never read
    }
}

// Answered loads leave their handles empty; a callback may cancel a request
// answered later in the same frame, which then never calls back.
TEST_F(ResourceTest, AnAnsweredLoadIsDoneAndACallbackMayCancelTheNext) {
    // Declared before the first request so its callback can capture it; it is filled in before the
    // frame in which that callback runs.
    AssetLoad second;
    int firstCalls = 0, secondCalls = 0;
    AssetLoad first = resources->LoadAsset<TextAsset>("Assets/Game/Setting/a.txt", [&](auto) {
        ++firstCalls;
        second.Cancel();
    });
    second = resources->LoadAsset<TextAsset>("Assets/Game/Setting/a.txt", [&](auto) { ++secondCalls; });
    StepFrames(2);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_FALSE(first.Pending());
    EXPECT_FALSE(second.Pending());
    EXPECT_EQ(resources->PendingCount(), 0u);
}
