// One copy at a time of a folder to lasting storage that answers later (the
// browser's IndexedDB): requests that come in while a copy runs are folded
// into exactly one more copy after it, so two copies never overlap and the
// last write is always covered. Requests are numbered from 1; Covered() is
// the highest number whose writes are known to be in lasting storage.
#pragma once

#include <cstdint>

namespace engine {

class SyncQueue {
public:
    /// Records a request; true when a copy should start now (none runs).
    bool Request();
    /// The running copy ended. On success every request made before it
    /// started is covered. True when another copy should start now (requests
    /// came in while it ran); a failed copy is not repeated until the next request.
    bool Finished(bool ok);

    bool Running() const { return running_; }
    uint64_t Requested() const { return requested_; }
    uint64_t Covered() const { return covered_; }

private:
    bool Start();

    uint64_t requested_ = 0;  ///< requests so far
    uint64_t startedAt_ = 0;  ///< requests the running copy includes
    uint64_t covered_ = 0;
    bool running_ = false;
};

}  // namespace engine
