#include "engine/app/SyncQueue.h"

namespace engine {

bool SyncQueue::Start() {
    running_ = true;
    startedAt_ = requested_;
    return true;
}

bool SyncQueue::Request() {
    ++requested_;
    if (running_) return false;  // folded into the copy after the running one
    return Start();
}

bool SyncQueue::Finished(bool ok) {
    if (!running_) return false;
    running_ = false;
    if (ok && startedAt_ > covered_) covered_ = startedAt_;
    if (requested_ > startedAt_) return Start();
    return false;
}

}  // namespace engine
