/*
 * Links co_await to the engine: each awaiter hands SuspendCurrent its coroutine handle and wake
 * condition.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <exception>

namespace engine {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing recovers the exception's type. Because it is swallowed here, the routine
        // finishes normally instead of throwing into its resumer.
        throw;
    } catch (const std::exception& ex) {
        Log::Error("A staged routine failed: {}", ex.what());
    } catch (...) {
        Log::Error("A staged routine failed");
    }
}

namespace detail {
void SuspendRoutine(Routine::Handle h, RoutineWait wait) {
    if (Engine* e = Engine::Instance()) e->SuspendCurrent(h, wait, 0, {});
}
}  // namespace detail

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    if (Engine* e = Engine::Instance())
        e->SuspendCurrent(h, RoutineWait::Seconds, e->TimeSinceStart() + seconds, {});
}

void WaitUntil::await_suspend(Routine::Handle h) {
    if (Engine* e = Engine::Instance()) e->SuspendCurrent(h, RoutineWait::Until, 0, std::move(condition));
}

}  // namespace engine
