// An event handler is a receiver plus one of its member functions, like a
// bound method: two handlers are equal when both match, so unsubscribing
// needs no token, only a handler built the same way.
//
//     auto h = EventHandler::Bind<&ScoreSystem::OnRollGenerated>(this);
//     // void ScoreSystem::OnRollGenerated(void* sender, const GameEventArgs& e)
#pragma once

#include "framework/event/EventArgs.h"

namespace framework {

namespace detail {
template <auto Method>
inline constexpr char kMethodTag = 0;  // one address per bound function
}

template <typename TArgs>
class EventHandlerT {
public:
    using Thunk = void (*)(void* receiver, void* sender, const TArgs& e);

    EventHandlerT() = default;

    /// Member function `void C::M(void* sender, const TArgs& e)` on `receiver`.
    template <auto Method, typename C>
    static EventHandlerT Bind(C* receiver) {
        return EventHandlerT(static_cast<void*>(receiver), &detail::kMethodTag<Method>,
                             [](void* r, void* s, const TArgs& e) { (static_cast<C*>(r)->*Method)(s, e); });
    }

    /// Member function `void C::M(void* sender, const TRecord& e)` for one
    /// record type delivered under its own id: the pool's id picks the record,
    /// so the downcast is the pool's, not every handler's.
    template <auto Method, typename C, typename TRecord>
    static EventHandlerT BindRecord(C* receiver) {
        return EventHandlerT(static_cast<void*>(receiver), &detail::kMethodTag<Method>,
                             [](void* r, void* s, const TArgs& e) {
                                 (static_cast<C*>(r)->*Method)(s, static_cast<const TRecord&>(e));
                             });
    }

    /// Free function `void F(void* sender, const TArgs& e)`.
    template <auto Function>
    static EventHandlerT Bind() {
        return EventHandlerT(nullptr, &detail::kMethodTag<Function>,
                             [](void*, void* s, const TArgs& e) { Function(s, e); });
    }

    void operator()(void* sender, const TArgs& e) const { thunk_(receiver_, sender, e); }
    explicit operator bool() const { return thunk_ != nullptr; }
    bool operator==(const EventHandlerT& o) const { return receiver_ == o.receiver_ && tag_ == o.tag_; }
    void* Receiver() const { return receiver_; }

private:
    EventHandlerT(void* r, const void* tag, Thunk t) : receiver_(r), tag_(tag), thunk_(t) {}
    void* receiver_ = nullptr;
    const void* tag_ = nullptr;
    Thunk thunk_ = nullptr;
};

using EventHandler = EventHandlerT<GameEventArgs>;

}  // namespace framework
