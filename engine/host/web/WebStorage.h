// The data folder in the browser: emscripten's IndexedDB file system mounted
// on a folder of the in-memory file system. Mount copies what the browser
// kept into the folder (the game reads its save only after that); Sync
// copies the folder back. One IndexedDB transaction carries each copy, and
// each file goes whole, so a page closed during a copy keeps the copy before
// it or this one, never part of a file; the writers' temporary files never
// reach it, as a save writes and renames within one frame.
#pragma once

#include "engine/app/SyncQueue.h"

#include <cstdint>
#include <string>

namespace engine {

class WebStorage {
public:
    /// Mounts the folder and starts copying the kept files in; `done(ok)`
    /// runs on a later browser task when they are there (ok false: nothing
    /// kept could be read, the folder starts empty and the game still runs).
    static void Mount(const std::string& folder, void (*done)(bool ok));
    static bool Mounted();

    /// Asks for a copy to IndexedDB (one at a time, see SyncQueue); answers
    /// the request's number.
    static uint64_t Sync();
    /// Called after each copy with its result and the highest request it covers.
    static void SetSyncedListener(void (*listener)(bool ok, uint64_t covered));
    static const SyncQueue& Queue();
};

}  // namespace engine
