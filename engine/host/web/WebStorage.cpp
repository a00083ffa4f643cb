#include "engine/host/web/WebStorage.h"

#include "engine/core/Log.h"

#include <emscripten/emscripten.h>

namespace engine {

namespace {

struct StorageState {
    std::string folder;
    bool mounted = false;
    void (*mountDone)(bool) = nullptr;
    void (*synced)(bool, uint64_t) = nullptr;
    SyncQueue queue;
    bool failureReported = false;
};

StorageState& S() {
    static StorageState s;
    return s;
}

// Both copies answer through the exported functions below, on a later task.
// clang-format off
EM_JS(void, MountAndLoad, (const char* folder), {
    var path = UTF8ToString(folder);
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.warn('curlwood: cannot mount the data folder: ' + e);
        Module['_WebStorageLoaded'](0);
        return;
    }
    FS.syncfs(true, function(err) {
        if (err) console.warn('curlwood: the kept data could not be read: ' + err);
        Module['_WebStorageLoaded'](err ? 0 : 1);
    });
    // clang-format on
});

// clang-format off
EM_JS(void, StartStore, (), {
    FS.syncfs(false, function(err) {
        if (err) console.warn('curlwood: the data could not be stored: ' + err);
        Module['_WebStorageStored'](err ? 0 : 1);
    });
    // clang-format on
});

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void WebStorageLoaded(int ok) {
    StorageState& s = S();
    s.mounted = true;
    if (!ok) Log::Warning("the browser's kept data could not be read; starting with an empty data folder");
    if (auto done = s.mountDone) {
        s.mountDone = nullptr;
        done(ok != 0);
    }
}

EMSCRIPTEN_KEEPALIVE void WebStorageStored(int ok) {
    StorageState& s = S();
    bool again = s.queue.Finished(ok != 0);
    // Said once: a browser without lasting storage (a private window) fails every copy.
    if (!ok && !s.failureReported) {
        s.failureReported = true;
        Log::Error(
            "the data folder could not be stored in the browser; progress lasts only until the page closes");
    }
    if (s.synced) s.synced(ok != 0, s.queue.Covered());
    if (again) StartStore();
}

}  // extern "C"

void WebStorage::Mount(const std::string& folder, void (*done)(bool ok)) {
    StorageState& s = S();
    s.folder = folder;
    s.mountDone = done;
    MountAndLoad(folder.c_str());
}

bool WebStorage::Mounted() {
    return S().mounted;
}

uint64_t WebStorage::Sync() {
    StorageState& s = S();
    // Before the kept files are in, a copy out would delete them.
    if (!s.mounted) return 0;
    if (s.queue.Request()) StartStore();
    return s.queue.Requested();
}

void WebStorage::SetSyncedListener(void (*listener)(bool ok, uint64_t covered)) {
    S().synced = listener;
}

const SyncQueue& WebStorage::Queue() {
    return S().queue;
}

}  // namespace engine
