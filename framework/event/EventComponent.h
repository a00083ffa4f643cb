// The framework's main event pool as a component: game events and the
// framework's own notices, delivered once per frame in its Update.
#pragma once

#include "framework/core/FrameworkComponent.h"
#include "framework/event/EventPool.h"

namespace framework {

class EventComponent : public FrameworkComponent {
public:
    EventComponent() : pool_(EventPoolMode::AllowNoHandler | EventPoolMode::AllowMultiHandler) {}

    int Count(int id) const { return pool_.Count(id); }
    bool Check(int id, const EventHandler& h) const { return pool_.Check(id, h); }
    void Subscribe(int id, const EventHandler& h) { pool_.Subscribe(id, h); }
    void Unsubscribe(int id, const EventHandler& h) { pool_.Unsubscribe(id, h); }
    /// Typed and scoped: see framework/event/Subscription.h.
    template <auto Method, typename C>
    [[nodiscard]] Subscription Subscribe(C* receiver) {
        return pool_.template Subscribe<Method>(receiver);
    }
    template <typename TRecord, auto Method, typename C>
    [[nodiscard]] Subscription Subscribe(C* receiver) {
        return pool_.template Subscribe<TRecord, Method>(receiver);
    }
    template <auto Method, typename C>
    [[nodiscard]] Subscription Subscribe(int id, C* receiver) {
        return pool_.template Subscribe<Method>(id, receiver);
    }
    /// Queued: handlers run at the next dispatch.
    void Fire(void* sender, GameEventArgs* e) { pool_.Fire(sender, e); }
    /// At once, before returning.
    void FireNow(void* sender, GameEventArgs* e) { pool_.FireNow(sender, e); }
    size_t EventCount() const { return pool_.EventCount(); }
    /// Queues a framework notice on the registered event component; with none,
    /// the record goes straight back to the pool.
    static void FireNotice(GameEventArgs* e);

    /// Observes every delivered event (the --trace-events option uses it).
    using Tracer = void (*)(const GameEventArgs& e);
    void SetTracer(Tracer t) { pool_.SetObserver(t); }

    void Update() override;
    void OnDestroy() override;

    EventPool<GameEventArgs>& Pool() { return pool_; }

private:
    EventPool<GameEventArgs> pool_;
};

}  // namespace framework
