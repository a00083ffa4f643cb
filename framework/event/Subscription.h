// A subscription that ends itself: destroying it (or its owner) unsubscribes
// the handler, so no class keeps a list of Unsubscribe calls or a
// `subscribed` flag that must agree with its constructor.
//
//     framework::Subscription onThrown = ev->Subscribe<&ScoreSystem::OnRollThrown>(this);
//     // void ScoreSystem::OnRollThrown(void* sender, const OnRollThrownEventArgs& e)
//
// The record type names its id (`TRecord::EventID`), so the handler gets the
// typed record. A handler shared by several events names each record
// (`Subscribe<OnLevelPassedEventArgs, &C::OnRunStopped>(this)`), and one
// taking the pool's base record may listen under an id known only at run
// time (`Subscribe<&C::OnAny>(id, this)`). A listener keeps its subscriptions
// as members, usually a `std::array<Subscription, N>` assigned in
// subscription order and emptied (`= {}`) where it stops listening. The pool knows its live subscriptions (an intrusive list, no
// allocation) and cuts them loose when it shuts down first, so a subscription
// outliving its pool is harmless.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

namespace framework {

class SubscriptionOwner;

class Subscription {
public:
    Subscription() = default;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& o) noexcept { Take(o); }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            Take(o);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    /// Unsubscribes now; a no-op when empty or when the pool is gone.
    inline void Reset();
    /// Subscribed and the pool still there.
    explicit operator bool() const { return owner_ != nullptr; }

private:
    friend class SubscriptionOwner;
    using Cancel = void (*)(SubscriptionOwner* owner, int id, const void* handler);

    inline void Take(Subscription& o);
    inline void Link();
    inline void Unlink();

    SubscriptionOwner* owner_ = nullptr;
    Cancel cancel_ = nullptr;
    int id_ = 0;
    // Room for the pool's handler (receiver, tag, thunk), kept opaque so this
    // header needs no pool type.
    alignas(void*) unsigned char handler_[3 * sizeof(void*)] = {};
    Subscription* prev_ = nullptr;
    Subscription* next_ = nullptr;
};

/// What a pool derives from to hand out subscriptions and to cut them loose.
class SubscriptionOwner {
public:
    SubscriptionOwner() = default;
    SubscriptionOwner(const SubscriptionOwner&) = delete;
    SubscriptionOwner& operator=(const SubscriptionOwner&) = delete;

protected:
    ~SubscriptionOwner() { DetachAll(); }

    template <typename Handler>
    Subscription MakeSubscription(int id, const Handler& h, Subscription::Cancel cancel) {
        static_assert(sizeof(Handler) <= sizeof(Subscription::handler_), "handler does not fit");
        static_assert(std::is_trivially_copyable_v<Handler>, "handler is copied as bytes");
        Subscription s;
        s.owner_ = this;
        s.cancel_ = cancel;
        s.id_ = id;
        new (s.handler_) Handler(h);
        s.Link();
        return s;
    }

    /// The pool is going away: every live subscription becomes empty.
    void DetachAll() {
        while (head_) {
            Subscription* s = head_;
            s->Unlink();
            s->owner_ = nullptr;
        }
    }

private:
    friend class Subscription;
    Subscription* head_ = nullptr;
};

inline void Subscription::Reset() {
    if (!owner_) return;
    SubscriptionOwner* owner = owner_;
    Unlink();
    owner_ = nullptr;
    cancel_(owner, id_, handler_);
}

inline void Subscription::Take(Subscription& o) {
    if (!o.owner_) return;
    owner_ = o.owner_;
    cancel_ = o.cancel_;
    id_ = o.id_;
    std::memcpy(handler_, o.handler_, sizeof(handler_));
    o.Unlink();
    o.owner_ = nullptr;
    Link();
}

inline void Subscription::Link() {
    prev_ = nullptr;
    next_ = owner_->head_;
    if (next_) next_->prev_ = this;
    owner_->head_ = this;
}

inline void Subscription::Unlink() {
    if (prev_) prev_->next_ = next_;
    else if (owner_) owner_->head_ = next_;
    if (next_) next_->prev_ = prev_;
    prev_ = next_ = nullptr;
}

}  // namespace framework
