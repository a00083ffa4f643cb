/*
 * Exercises the process-wide state of Application, namely the data folder, the device id and the
 * focus and pause notices, and checks SHA-256 against known digests. Because that state outlives a
 * test, the fixture resets it before and after each one. A reset in the middle of a test plays the
 * part of a new process: the paths are then set again, and only what lies on disk carries over.
 * Files live in a temporary folder made for each test, and a LogCapture is opened just before the
 * call whose error is expected.
 */
#include "engine/app/Application.h"

#include "engine/app/Sha256.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied before setenv runs, since that call may invalidate the pointer
    // getenv returned. A null value means the variable is to be unset for the scope.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // An empty optional means the variable did not exist, so it is removed again. One that was set
    // to an empty string gets its empty string back.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept and the destructor still needs it, so the name must outlive the
    // object, as a literal does.
    const char* name_;
    std::optional<std::string> old_;
};

class ApplicationTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Application::ResetForTests();
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/curlwood-app-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
    }
    // Application lets go of its paths before the folder under them is removed. The error_code
    // overload keeps a failed removal from throwing out of the teardown.
    void TearDown() override {
        Application::ResetForTests();
        std::error_code ec;
        fs::remove_all(root, ec);
        EngineFixture::TearDown();
    }
    // Replaces a file of the same name, but does not create missing parent folders. A test that
    // writes into a subfolder has to make it first.
    std::string WriteFile(const std::string& name, const std::string& text) {
        fs::path p = root / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // A raw machine id has this shape too, so the check alone cannot tell a hashed id from an
    // unhashed one.
    static bool IsHex32(const std::string& s) {
        return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
    }

    fs::path root;
};

TEST_F(ApplicationTest, DataPathFollowsXdgThenHomeAndIsCreated) {
    struct Case {
        const char* what;
        const char* xdg;  // relative to the test root unless absolute-marked
        bool xdgAbsolute;
        // Relative to the test root, like the absolute xdg value, because the root's name differs
        // from run to run.
        fs::path expected;
    };
    const Case cases[] = {
        // an absolute XDG_DATA_HOME wins
        {"xdg", "xdg", true, "xdg/Curlwood"},
        // a relative one is invalid and ignored
        {"relative xdg", "rel/xdg", false, "home/.local/share/Curlwood"},
        // unset: the home default
        {"no xdg", nullptr, false, "home/.local/share/Curlwood"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Application::ResetForTests();
        std::string xdg = c.xdg ? (c.xdgAbsolute ? (root / c.xdg).string() : std::string(c.xdg)) : "";
        // Both guards live inside the loop, so each case puts the environment back before the next
        // one starts. HOME is set in the first case as well, which shows that XDG_DATA_HOME wins
        // over it.
        ScopedEnv home("HOME", (root / "home").c_str());
        ScopedEnv data("XDG_DATA_HOME", c.xdg ? xdg.c_str() : nullptr);
        std::string path = Application::PersistentDataPath();
        EXPECT_EQ(fs::path(path), root / c.expected);
        EXPECT_TRUE(fs::is_directory(path));
    }
}

TEST_F(ApplicationTest, DataPathOverrideWinsAndEmptyRestoresTheDefault) {
    ScopedEnv data("XDG_DATA_HOME", (root / "xdg").c_str());
    // Neither custom nor dir exists yet, so the whole chain of folders has to be made.
    Application::SetPersistentDataPath((root / "custom/dir").string());
    EXPECT_EQ(Application::PersistentDataPath(), (root / "custom/dir").string());
    EXPECT_TRUE(fs::is_directory(root / "custom/dir"));
    Application::SetPersistentDataPath("");
    EXPECT_EQ(fs::path(Application::PersistentDataPath()), root / "xdg/Curlwood");
}

TEST_F(ApplicationTest, UncreatableDataPathIsReported) {
    // A regular file as the parent makes creation fail for every user, while permission bits would
    // not stop root.
    WriteFile("blocker", "a file, not a folder");
    Application::SetPersistentDataPath((root / "blocker/data").string());
    // Opened after the path is set, so the error has to come from asking for the path.
    LogCapture log;
    Application::PersistentDataPath();
    EXPECT_TRUE(log.Contains("cannot create data folder", LogLevel::Error));
}

TEST_F(ApplicationTest, DeviceIdIsAHashOfTheMachineId) {
    // The first id is written with a line end and the second, further down, without one. Both must
    // be accepted.
    const std::string machineId = "0123456789abcdef0123456789abcdef";
    Application::SetMachineIdPath(WriteFile("machine-id", machineId + "\n"));
    Application::SetPersistentDataPath((root / "data").string());
    std::string id = Application::DeviceUniqueIdentifier();
    EXPECT_TRUE(IsHex32(id)) << id;
    EXPECT_NE(id, machineId) << "the raw machine id must not leak";
    EXPECT_EQ(id, Application::DeviceUniqueIdentifier());

    // Stable across runs (a fresh process reads the same file) and distinct per machine.
    Application::ResetForTests();
    Application::SetMachineIdPath((root / "machine-id").string());
    EXPECT_EQ(Application::DeviceUniqueIdentifier(), id);
    // No reset comes before this, so naming another machine id file must itself be enough to get a
    // new id.
    Application::SetMachineIdPath(WriteFile("other-id", "fedcba9876543210fedcba9876543210"));
    EXPECT_NE(Application::DeviceUniqueIdentifier(), id);
    EXPECT_FALSE(fs::exists(root / "data/device.id")) << "no fallback file when the machine id is usable";
}

TEST_F(ApplicationTest, WithoutAUsableMachineIdAStoredRandomIdIsUsed) {
    struct Case {
        const char* what;
        const char* content;  // null: no file at all
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"garbage", "not a machine id \x01\x02\xff"},
        {"uninitialised", "uninitialized\n"},
        {"all zeros", "00000000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Application::ResetForTests();
        // Each case has its own data folder, so a device.id stored by an earlier case cannot
        // satisfy the check below.
        fs::path data = root / c.what;
        Application::SetPersistentDataPath(data.string());
        Application::SetMachineIdPath(c.content ? WriteFile("mid", c.content) : (root / "absent").string());
        std::string id = Application::DeviceUniqueIdentifier();
        EXPECT_TRUE(IsHex32(id)) << id;
        EXPECT_TRUE(fs::exists(data / "device.id"));

        // The next run finds the same id in the data folder.
        Application::ResetForTests();
        Application::SetPersistentDataPath(data.string());
        // The machine id file is not written again, only named again. It is still unusable, so the
        // ids can match only through the stored device.id.
        Application::SetMachineIdPath(c.content ? (root / "mid").string() : (root / "absent").string());
        EXPECT_EQ(Application::DeviceUniqueIdentifier(), id);
    }
}

TEST_F(ApplicationTest, DamagedStoredIdIsReplaced) {
    Application::SetPersistentDataPath((root / "data").string());
    Application::SetMachineIdPath((root / "absent").string());
    // WriteFile needs the folder to exist, and the damaged id must be in place before the first
    // request for an id.
    fs::create_directories(root / "data");
    WriteFile("data/device.id", "zz-not-hex");
    LogCapture log;
    std::string id = Application::DeviceUniqueIdentifier();
    EXPECT_TRUE(IsHex32(id));
    EXPECT_TRUE(log.Contains("damaged", LogLevel::Error));
    std::ifstream in(root / "data/device.id");
    std::string stored;
    in >> stored;
    // The id handed out must be the one stored, or the next run would come up with a different
    // one.
    EXPECT_EQ(stored, id);
}

TEST_F(ApplicationTest, ProductFacts) {
    EXPECT_EQ(Application::ProductName(), "Curlwood");
    EXPECT_EQ(Application::Version(), CURLWOOD_VERSION);
    // The comparison above would also pass if the macro were an empty string.
    EXPECT_FALSE(Application::Version().empty());
    EXPECT_EQ(Application::Platform(), "Linux");
}

// Keeps every notice in order, so comparing a whole vector checks the number of calls and their
// sequence at once.
class FocusListener : public Behaviour {
public:
    std::vector<bool> focus, pause;
    void OnApplicationFocus(bool f) override { focus.push_back(f); }
    void OnApplicationPause(bool p) override { pause.push_back(p); }
};

TEST_F(ApplicationTest, FocusAndPauseReachActiveBehavioursOncePerChange) {
    // Three listeners: one that can hear, one disabled as a component and one whose object is
    // inactive. Only the first may be told.
    auto* active = GameObject::Create("Active")->AddComponent<FocusListener>();
    auto* disabled = GameObject::Create("Disabled")->AddComponent<FocusListener>();
    disabled->SetEnabled(false);
    GameObject* hidden = GameObject::Create("Hidden");
    auto* inactive = hidden->AddComponent<FocusListener>();
    hidden->SetActive(false);

    EXPECT_TRUE(Application::IsFocused());
    Application::SetFocus(false);
    Application::SetFocus(false);  // repeated: no second notice
    Application::SetPaused(true);
    Application::SetPaused(false);
    Application::SetFocus(true);

    // Five calls give two entries in each list: the repeated loss of focus adds nothing, and the
    // pause calls leave no trace in the focus list.
    EXPECT_EQ(active->focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(active->pause, (std::vector<bool>{true, false}));
    EXPECT_TRUE(disabled->focus.empty());
    EXPECT_TRUE(inactive->focus.empty());
    EXPECT_TRUE(Application::IsFocused());
    EXPECT_FALSE(Application::IsPaused());
}

// An advertisement holds the focus whatever the window says; the game sees
// one loss and one return however the two overlap.
TEST_F(ApplicationTest, FocusHeldElsewhereOverridesTheWindow) {
    // The focus is held only while the window has it and nothing else does. Taking it elsewhere
    // gives the one loss, the two window changes leave the result at false, and the release gives
    // the one return.
    auto* l = GameObject::Create("Listener")->AddComponent<FocusListener>();
    Application::SetFocusHeldElsewhere(true);  // the ad takes the screen
    EXPECT_FALSE(Application::IsFocused());
    Application::SetFocus(false);  // the window loses it too: no second notice
    Application::SetFocus(true);   // the window is back, the ad is still up
    EXPECT_FALSE(Application::IsFocused());
    Application::SetFocusHeldElsewhere(false);
    EXPECT_TRUE(Application::IsFocused());
    EXPECT_EQ(l->focus, (std::vector<bool>{false, true}));
}

TEST_F(ApplicationTest, FocusHandlerMayCreateObjects) {
    class Spawner : public Behaviour {
    public:
        // Creates 64 objects with behaviours while the notice is being delivered. A walk that held
        // iterators or references into a growing list would be left with dangling ones. The test
        // asks only that the call comes back, not whether the new listeners hear this notice.
        void OnApplicationFocus(bool) override {
            for (int i = 0; i < 64; ++i) GameObject::Create("Spawned")->AddComponent<FocusListener>();
        }
    };
    GameObject::Create("Spawner")->AddComponent<Spawner>();
    Application::SetFocus(false);  // the object list grows under the walk
    SUCCEED();
}

// The lengths are chosen around the padding, which needs one marker byte and eight length bytes in
// 64-byte blocks. 55 bytes still fit one block, 56 make 65 and need a second, and 64 leave the
// padding a block of its own.
TEST(Sha256, KnownDigests) {
    struct Case {
        std::string input;
        const char* hex;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        // exactly one block of input
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    };
    for (const Case& c : cases) EXPECT_EQ(Sha256::HexDigest(c.input), c.hex) << c.input.size();
}

}  // namespace

namespace {

// The machine id and the stored id may be anything but files: a pipe, a
// folder, a device or a link in their place must not hang the start, and the
// id is still one the next run finds again. Leftovers of a killed write go.
TEST_F(ApplicationTest, AnIdFileThatIsNotAFileIsNamedAndNeverWaitedOn) {
    struct Kind {
        const char* what;
        // Follows the system calls in returning 0 on success. Only the link uses the second
        // argument, its target.
        int (*make)(const char* path, const char* outside);
    } kinds[] = {
        {"a pipe", [](const char* p, const char*) { return ::mkfifo(p, 0600); }},
        {"a folder", [](const char* p, const char*) { return ::mkdir(p, 0700); }},
        {"a device", [](const char* p, const char*) { return ::mknod(p, S_IFCHR | 0600, makedev(1, 3)); }},
        {"a link to a file outside", [](const char* p, const char* out) { return ::symlink(out, p); }},
    };
    const std::string outside = WriteFile("outside", "not an id at all\n");
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        Application::ResetForTests();
        fs::path data = root / k.what;
        fs::create_directories(data);
        fs::path machine = root / (std::string("machine ") + k.what);
        // The same kind of thing is put in both places, for the machine id and for the stored id.
        // Making a device node normally needs privileges, so an ordinary user's run leaves that
        // kind out and does not fail.
        if (k.make(machine.c_str(), outside.c_str()) != 0 ||
            k.make((data / "device.id").c_str(), outside.c_str()) != 0) {
            std::printf("  (%s: cannot be made here, left out)\n", k.what);
            continue;
        }
        // A temporary as an interrupted write would leave it beside device.id. Asking for the id
        // must clear it away.
        std::ofstream(data / "device.id.tmp.Ab12Cd") << "torn";
        Application::SetPersistentDataPath(data.string());
        Application::SetMachineIdPath(machine.string());
        LogCapture log;
        std::string id = Application::DeviceUniqueIdentifier();
        EXPECT_TRUE(IsHex32(id)) << id;
        EXPECT_TRUE(log.Contains("device id file", LogLevel::Error));
        EXPECT_FALSE(fs::exists(data / "device.id.tmp.Ab12Cd"));
        // Written over what stood there (a folder stays, and the id lasts this run only).
        Application::ResetForTests();
        Application::SetPersistentDataPath(data.string());
        Application::SetMachineIdPath(machine.string());
        // symlink_status looks at the entry itself. Following a link would find the regular file
        // outside and take the id for stored. Only where a real file now stands can the second run
        // be held to the same id.
        if (fs::is_regular_file(fs::symlink_status(data / "device.id"))) {
            EXPECT_EQ(Application::DeviceUniqueIdentifier(), id);
        }
    }
    // Read once all kinds are through: had the id been written through the link, this file would
    // now hold it.
    std::ifstream in(outside);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "not an id at all\n") << "nothing is written through a link";
}

}  // namespace
