// Subscribe, unsubscribe and fire by integer id.
//
// Fire() only queues: the queue is delivered by Update(), once per frame,
// in firing order, each event to its id's handlers in subscription order,
// after which the record goes back to the reference pool (which clears it).
// Events fired while Update() delivers wait for the next Update(), so a
// handler that re-fires its own event cannot hang the frame.
// FireNow() delivers at once (the per-entity component events use it).
//
// The queue is the one structure behind a lock; everything else runs on the
// main thread.
#pragma once

#include "engine/core/Log.h"
#include "framework/event/EventHandler.h"
#include "framework/event/Subscription.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace framework {

enum class EventPoolMode : unsigned {
    Default = 0,                 ///< exactly one handler per id, none is an error
    AllowNoHandler = 1,          ///< an id without handler is dropped silently
    AllowMultiHandler = 2,       ///< several handlers per id
    AllowDuplicateHandler = 4,   ///< the same handler twice under one id
};
inline EventPoolMode operator|(EventPoolMode a, EventPoolMode b) {
    return static_cast<EventPoolMode>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool HasFlag(EventPoolMode m, EventPoolMode f) {
    return (static_cast<unsigned>(m) & static_cast<unsigned>(f)) != 0;
}

namespace detail {
template <typename>
struct RecordOf;
template <typename C, typename R>
struct RecordOf<void (C::*)(void*, const R&)> {
    using type = R;
};
}  // namespace detail

template <typename TArgs>
class EventPool : public SubscriptionOwner {
public:
    using Handler = EventHandlerT<TArgs>;

    explicit EventPool(EventPoolMode mode = EventPoolMode::AllowNoHandler | EventPoolMode::AllowMultiHandler)
        : mode_(mode) {}
    ~EventPool() { Shutdown(); }
    EventPool(const EventPool&) = delete;
    EventPool& operator=(const EventPool&) = delete;

    int Count(int id) const {
        auto it = handlers_.find(id);
        return it == handlers_.end() ? 0 : static_cast<int>(it->second.size());
    }
    bool Check(int id, const Handler& h) const {
        auto it = handlers_.find(id);
        return it != handlers_.end() && std::find(it->second.begin(), it->second.end(), h) != it->second.end();
    }
    /// Queued events not yet delivered.
    size_t EventCount() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return queue_.size();
    }

    /// Refused with an error: an empty handler, a second handler where only one
    /// is allowed, the same handler twice under one id.
    bool Subscribe(int id, const Handler& h) {
        if (!h) {
            engine::Log::Error("Event handler for id {} is empty", id);
            return false;
        }
        auto& list = handlers_[id];
        if (!HasFlag(mode_, EventPoolMode::AllowMultiHandler) && !list.empty()) {
            engine::Log::Error("Event id {} does not allow several handlers", id);
            return false;
        }
        if (!HasFlag(mode_, EventPoolMode::AllowDuplicateHandler) &&
            std::find(list.begin(), list.end(), h) != list.end()) {
            engine::Log::Error("Event id {} already has this handler subscribed", id);
            return false;
        }
        list.push_back(h);
        return true;
    }

    /// Subscribes `void C::M(void* sender, const TRecord& e)` under
    /// `TRecord::EventID`, with the same refusals as above (a refused one
    /// comes back empty); it lasts as long as the returned subscription.
    template <auto Method, typename C>
    [[nodiscard]] Subscription Subscribe(C* receiver) {
        return Subscribe<typename detail::RecordOf<decltype(Method)>::type, Method>(receiver);
    }

    /// One handler for several events: `void C::M(void* sender, const TBase& e)`
    /// under `TRecord::EventID`, for a record type TRecord derived from TBase
    /// (`Subscribe<OnLevelPassedEventArgs, &C::OnRunStopped>(this)`).
    template <typename TRecord, auto Method, typename C>
    [[nodiscard]] Subscription Subscribe(C* receiver) {
        using THandled = typename detail::RecordOf<decltype(Method)>::type;
        static_assert(std::is_base_of_v<TArgs, TRecord>, "the record is not one of this pool's");
        static_assert(std::is_base_of_v<THandled, TRecord>, "the handler does not take this record");
        const Handler h = Handler::template BindRecord<Method, C, TRecord>(receiver);
        if (!Subscribe(TRecord::EventID, h)) return {};
        return MakeSubscription(TRecord::EventID, h, &CancelSubscription);
    }

    /// A handler of this pool's base record, `void C::M(void* sender, const
    /// TArgs& e)`, under an id known only at run time (a tool watching the
    /// events it was told to).
    template <auto Method, typename C>
    [[nodiscard]] Subscription Subscribe(int id, C* receiver) {
        static_assert(std::is_same_v<typename detail::RecordOf<decltype(Method)>::type, TArgs>,
                      "a handler under a run-time id takes the pool's base record");
        const Handler h = Handler::template Bind<Method>(receiver);
        if (!Subscribe(id, h)) return {};
        return MakeSubscription(id, h, &CancelSubscription);
    }

    bool Unsubscribe(int id, const Handler& h) {
        auto it = handlers_.find(id);
        if (it != handlers_.end()) {
            auto& list = it->second;
            auto pos = std::find(list.begin(), list.end(), h);
            if (pos != list.end()) {
                list.erase(pos);
                return true;
            }
        }
        engine::Log::Error("Event id {} has no such handler to unsubscribe", id);
        return false;
    }

    /// Queues the record; it is delivered at the next Update().
    void Fire(void* sender, TArgs* e) {
        if (!e) {
            engine::Log::Error("An event was fired without a record");
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back({sender, e});
    }

    /// Delivers the record now, then releases it.
    void FireNow(void* sender, TArgs* e) {
        if (!e) {
            engine::Log::Error("An event was fired without a record");
            return;
        }
        Deliver(sender, *e);
        ReferencePool::Release(e);
    }

    /// Delivers what was queued before this call.
    void Update() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (queue_.empty()) return;
            processing_.assign(queue_.begin(), queue_.end());
            queue_.clear();
        }
        // Handlers may fire (queued for next time) or FireNow (nested Deliver).
        for (size_t i = 0; i < processing_.size(); ++i) {
            Queued q = processing_[i];
            if (observer_) observer_(*q.args);
            Deliver(q.sender, *q.args);
            ReferencePool::Release(q.args);
        }
        processing_.clear();
    }

    /// Drops queued events, releasing their records; subscriptions stay.
    void Clear() {
        {
            // An empty deque still takes heap room; hiding an entity clears an empty pool.
            std::lock_guard<std::mutex> lock(mutex_);
            if (queue_.empty()) return;
        }
        std::deque<Queued> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            dropped.swap(queue_);
        }
        for (auto& q : dropped) ReferencePool::Release(q.args);
    }

    /// Sees every queued event as it is delivered (tracing).
    using Observer = void (*)(const TArgs& e);
    void SetObserver(Observer o) { observer_ = o; }

    void Shutdown() {
        Clear();
        handlers_.clear();
        DetachAll();
    }

private:
    struct Queued {
        void* sender;
        TArgs* args;
    };

    static void CancelSubscription(SubscriptionOwner* owner, int id, const void* handler) {
        static_cast<EventPool*>(owner)->Unsubscribe(id, *static_cast<const Handler*>(handler));
    }

    void Deliver(void* sender, const TArgs& e) {
        int id = e.Id();
        auto it = handlers_.find(id);
        if (it == handlers_.end() || it->second.empty()) {
            if (!HasFlag(mode_, EventPoolMode::AllowNoHandler))
                engine::Log::Error("Event id {} has no handler", id);
            return;
        }
        // Snapshot so handlers may subscribe or unsubscribe while we call; a
        // handler unsubscribed by an earlier one in this delivery is skipped.
        if (depth_ >= scratch_.size()) scratch_.emplace_back();
        std::vector<Handler>& snap = scratch_[depth_];
        snap.assign(it->second.begin(), it->second.end());
        ++depth_;
        for (size_t i = 0; i < snap.size(); ++i) {
            const Handler h = snap[i];
            if (i > 0 && !Check(id, h)) continue;
            // One failing handler must not cost the others their event, nor
            // the rest of the queue its delivery and its records.
            try {
                h(sender, e);
            } catch (const std::exception& ex) {
                engine::Log::Error("An event handler for id {} failed: {}", id, ex.what());
            }
        }
        --depth_;
        scratch_[depth_].clear();
    }

    EventPoolMode mode_;
    std::unordered_map<int, std::vector<Handler>> handlers_;
    mutable std::mutex mutex_;
    std::deque<Queued> queue_;
    std::vector<Queued> processing_;
    // One snapshot per nesting level of FireNow; a deque, so adding a level
    // never moves the snapshots that outer deliveries are still walking.
    std::deque<std::vector<Handler>> scratch_;
    size_t depth_ = 0;
    Observer observer_ = nullptr;
};

}  // namespace framework
