// Staged routines: C++20 coroutines that a behaviour runs. A routine runs its
// first step when started, then resumes once per frame after the update
// phase, each time what it awaits is satisfied:
//
//     Routine Fade(Ref<Image> img) {
//         co_await WaitForSeconds(0.2f);   // scaled game time
//         auto gone = [img] { return !img; };
//         co_await WaitUntil(gone);
//         co_await NextFrame();
//     }
//
// Name a capturing lambda before awaiting on it: g++ 12 destroys a
// temporary closure inside a co_await expression twice (its captures are
// released twice). WaitUntil refuses such temporaries at compile time.
//
// Rules that keep them safe: take arguments by value, keep state shared with
// callbacks in a shared_ptr, never make a capturing lambda itself a coroutine.
// Stopping a routine destroys its frame. A routine whose runner is destroyed
// or inactive stops. A suspension is never resumed in the frame it began.
#pragma once

#include "engine/core/Coro.h"

#include <cstdint>
#include <functional>
#include <type_traits>

namespace engine {

enum class RoutineWait { None, NextFrame, Seconds, Until };

class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        uint64_t suspendFrame = 0;
        double resumeAtTime = 0;  ///< scaled time, for Seconds
        std::function<bool()> until;

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    bool Valid() const { return static_cast<bool>(h_); }
    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

private:
    Handle h_{};
};

/// Id of a started routine; 0 is none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
void SuspendRoutine(Routine::Handle h, RoutineWait wait);
}

/// Resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h, RoutineWait::NextFrame); }
    void await_resume() const noexcept {}
};

/// Resume once `seconds` of scaled game time have passed (at least one frame later).
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resume in the first later frame in which `condition` answers true.
struct WaitUntil {
    std::function<bool()> condition;
    template <typename F>
    explicit WaitUntil(F&& f) : condition(std::forward<F>(f)) {
        static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
                      "name the capturing lambda first (auto ready = [...] { ... }; co_await WaitUntil(ready);): "
                      "g++ 12 destroys a temporary closure inside co_await twice");
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

}  // namespace engine
