/*
 * Answers where the program keeps its files, which id the device has and whether the game is
 * focused or paused, from one process-wide state object. The data folder comes from the override
 * or the environment; the device id is a salted hash of the machine id, or else a random id stored
 * in that folder, and is then cached. Focus and pause setters store the new value before calling
 * the behaviours, so a handler that asks back sees the new state.
 */
#include "engine/app/Application.h"

#include "engine/app/FileWrite.h"
#include "engine/app/Sha256.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/InputRecording.h"
#include "engine/core/AssetPath.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

namespace {
// Fixed once; changing it changes every device id reported so far.
constexpr const char* kDeviceIdSalt = "Curlwood/device-id/v1:";
constexpr const char* kDeviceIdFile = "device.id";
constexpr const char* kDefaultMachineIdPath = "/etc/machine-id";

struct State {
    std::string dataPathOverride;
    std::string createdPath;  ///< last path known to exist
    std::string machineIdPath = kDefaultMachineIdPath;
    std::string deviceId;
    bool focused = true;  ///< the window's
    bool heldElsewhere = false;
    bool paused = false;
};

State& S() {
    static State s;
    return s;
}

std::string DefaultDataPath() {
    // Read every time: it is cheap, and tests change the environment.
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the base-directory convention and are ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute()) {
        base = fs::path(home) / ".local" / "share";
    } else {
        std::error_code ec;
        base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
        // This function runs again on later path requests, so the message is limited to one per
        // process.
        static bool warned = false;
        if (!warned) {
            warned = true;
            Log::Error("Application: no usable HOME or XDG_DATA_HOME, keeping data under {}", base.string());
        }
    }
    return (base / Application::kProductName).string();
}

// The id file, opened without waiting and only when it is a regular file of
// id size: a pipe or a device there must not hang the start. False with
// `why` empty when there is no file, with the reason when it is unusable.
bool ReadSmallFile(const std::string& path, std::string& out, std::string& why, size_t limit = 256) {
    if (AssetPath::ReadFile(path, limit, out, &why)) return true;
    if (why == "no such file") why.clear();
    return false;
}

// The casts keep bytes above 127 from reaching isspace as negative values, which is undefined.
std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}

// Takes 32 hex digits in either case, at least one of them not 0. Callers trim and lower-case
// first, so the same id gives the same text.
bool IsHexId(const std::string& s) {
    if (s.size() != 32) return false;
    bool nonZero = false;
    for (char c : s) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        if (c != '0') nonZero = true;
    }
    return nonZero;
}

std::string RandomHexId() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(32);
    uint64_t mix = 0;
    try {
        std::random_device rd;
        for (int i = 0; i < 4; ++i) {
            uint32_t v = rd();
            // Lowest four bits first: 0x1234abcd adds "dcba4321". Four draws of eight digits make
            // the 32 that IsHexId wants.
            for (int j = 0; j < 8; ++j) id.push_back(kHex[(v >> (4 * j)) & 15]);
        }
    } catch (const std::exception&) {
        // No entropy device: clock and address still differ between installs.
        mix = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
        mix ^= reinterpret_cast<uintptr_t>(&id);
        // The assignment drops any digits pushed before the throw.
        id = Sha256::HexDigest(std::to_string(mix)).substr(0, 32);
    }
    return id;
}

// Temporary file, flush, rename: a kill mid-write never leaves a torn id.
bool WriteAtomically(const fs::path& path, const std::string& text) {
    FileWriteError error;
    return ReplaceFileAtomically(path.string(), path.string() + ".tmp.", text, error);
}

// Returns the id stored in the data folder, or makes and stores a new one when the file is missing
// or unusable. Leftover temporaries are removed before this call makes its own. A failed write
// still returns the new id, which DeviceUniqueIdentifier then caches.
std::string FallbackDeviceId() {
    fs::path file = fs::path(Application::PersistentDataPath()) / kDeviceIdFile;
    RemoveLeftoverTemporaries(file.parent_path().string(), std::string(kDeviceIdFile) + ".tmp.");
    std::string text, why;
    if (ReadSmallFile(file.string(), text, why)) {
        std::string id = Trim(text);
        for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (IsHexId(id)) return id;
        Log::Error("Application: device id file {} is damaged, making a new id", file.string());
    } else if (!why.empty()) {
        Log::Error("Application: device id file {} is damaged ({}), making a new id", file.string(), why);
    }
    std::string id = RandomHexId();
    if (!WriteAtomically(file, id + "\n"))
        Log::Error("Application: cannot write device id file {}; the id lasts for this run only",
                   file.string());
    return id;
}

// Does nothing without a running engine. The try sits inside the inner loop, so a handler that
// throws a std::exception is logged with its object's name and the remaining behaviours are still
// called.
template <typename F>
void NotifyBehaviours(const char* hook, F&& call) {
    Engine* e = Engine::Instance();
    if (!e) return;
    // By index: a handler may create objects or components.
    const auto& objects = e->Objects();
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* go = objects[i].get();
        if (go->IsDestroying()) continue;
        for (size_t j = 0; j < go->Components().size(); ++j) {
            auto* b = dynamic_cast<Behaviour*>(go->Components()[j].get());
            if (!b || !b->IsActiveAndEnabled()) continue;
            try {
                call(*b);
            } catch (const std::exception& ex) {
                Log::Error("{} failed on '{}': {}", hook, go->Name(), ex.what());
            }
        }
    }
}
}  // namespace

// createdPath remembers the last folder that worked, so repeated calls for the same path skip the
// file system. After a failure it is left alone, so the next call tries again; the path is
// returned either way.
std::string Application::PersistentDataPath() {
    State& s = S();
    std::string path = s.dataPathOverride.empty() ? DefaultDataPath() : s.dataPathOverride;
    if (path != s.createdPath) {
        std::error_code ec;
        fs::create_directories(path, ec);
        // An error with the folder present is no failure, so only a path that is not a directory
        // is logged.
        if (ec && !fs::is_directory(path))
            Log::Error("Application: cannot create data folder {}: {}", path, ec.message());
        else
            s.createdPath = path;
    }
    return path;
}

std::string Application::DefaultPersistentDataPath() { return DefaultDataPath(); }

std::string Application::PersistentDataPathOverride() { return S().dataPathOverride; }

void Application::SetPersistentDataPath(std::string path) {
    State& s = S();
    s.dataPathOverride = std::move(path);
    s.createdPath.clear();
    // A new folder may hold (or need) its own fallback id.
    s.deviceId.clear();
}

// The first call decides and later ones return the cached text. A missing or unreadable machine id
// file leads to the stored id with no message from here; one that reads but holds no id logs a
// warning first.
std::string Application::DeviceUniqueIdentifier() {
    State& s = S();
    if (!s.deviceId.empty()) return s.deviceId;
    std::string raw, why;
    if (ReadSmallFile(s.machineIdPath, raw, why)) {
        std::string id = Trim(raw);
        for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (IsHexId(id)) {
            // The digest's 64 characters are cut to 32, the length of the stored random id.
            s.deviceId = Sha256::HexDigest(std::string(kDeviceIdSalt) + id).substr(0, 32);
            return s.deviceId;
        }
        Log::Warning("Application: {} holds no usable machine id, using a stored random id", s.machineIdPath);
    }
    s.deviceId = FallbackDeviceId();
    return s.deviceId;
}

std::string Application::Version() {
    return CURLWOOD_VERSION;
}

std::string Application::Platform() {
#if defined(__EMSCRIPTEN__)
    return "Web";
#elif defined(__linux__)
    return "Linux";
#elif defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "macOS";
#else
    return "Unknown";
#endif
}

bool Application::IsFocused() {
    return S().focused && !S().heldElsewhere;
}

namespace {
// Announces only a change of what the game sees.
template <typename F>
void ChangeFocus(F&& change) {
    // Compares the combined answer, not the flag that changed. With the window focused, a hold
    // announces false; if the window then loses focus, nothing is announced, and releasing the
    // hold stays silent too until the window regains focus.
    bool before = Application::IsFocused();
    change(S());
    bool after = Application::IsFocused();
    if (before == after) return;
    NotifyBehaviours("OnApplicationFocus", [after](Behaviour& b) { b.OnApplicationFocus(after); });
}
}  // namespace

void Application::SetFocus(bool hasFocus) {
    // Noted before the comparison, so a repeated value still reaches the recording though no
    // behaviour is told.
    InputRecording::Note({InputEvent::Kind::Focus, 0, 0, {0, 0}, hasFocus});
    ChangeFocus([hasFocus](State& s) { s.focused = hasFocus; });
}

void Application::SetFocusHeldElsewhere(bool held) {
    ChangeFocus([held](State& s) { s.heldElsewhere = held; });
}

bool Application::IsPaused() {
    return S().paused;
}

void Application::SetPaused(bool paused) {
    InputRecording::Note({InputEvent::Kind::Pause, 0, 0, {0, 0}, paused});
    if (S().paused == paused) return;
    S().paused = paused;
    NotifyBehaviours("OnApplicationPause", [paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

// An empty path restores the default. The cached id goes too, since it may come from the old file.
void Application::SetMachineIdPath(std::string path) {
    S().machineIdPath = path.empty() ? kDefaultMachineIdPath : std::move(path);
    S().deviceId.clear();
}

// A fresh State also means focused, not paused and the default machine id path; no behaviour is
// told.
void Application::ResetForTests() {
    S() = State{};
}

}  // namespace engine
