// A list of callbacks run in order with the event data: the listener event of
// trigger entries and of button clicks. Safe to change from inside a callback:
// listeners added during a run wait for the next one, a clear stops the run.
#pragma once

#include <functional>
#include <vector>

namespace engine {

template <typename... Args>
class CallbackList {
public:
    using Callback = std::function<void(Args...)>;

    void AddListener(Callback cb) {
        if (!cb) return;
        if (running_ > 0)
            pending_.push_back(std::move(cb));
        else
            listeners_.push_back(std::move(cb));
    }
    void RemoveAllListeners() {
        if (running_ > 0) {
            cleared_ = true;
            pending_.clear();
        } else {
            listeners_.clear();
        }
    }
    int ListenerCount() const {
        return static_cast<int>((cleared_ ? 0 : listeners_.size()) + pending_.size());
    }

    void Invoke(Args... args) {
        ++running_;
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n && !cleared_; ++i) listeners_[i](args...);
        if (--running_ == 0) Settle();
    }

private:
    void Settle() {
        if (cleared_) {
            listeners_.clear();
            cleared_ = false;
        }
        for (auto& cb : pending_) listeners_.push_back(std::move(cb));
        pending_.clear();
    }

    std::vector<Callback> listeners_;
    std::vector<Callback> pending_;
    int running_ = 0;
    bool cleared_ = false;
};

struct BaseEventData;
/// Listeners of a trigger entry; they receive the event's data.
using TriggerEvent = CallbackList<BaseEventData&>;

}  // namespace engine
