// Runs one hook so that a fault in it is logged and ends only that hook.
#pragma once

#include "engine/core/Log.h"

#include <exception>

namespace engine::detail {

template <typename F>
void Guarded(const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& ex) {
        Log::Error("{} failed: {}", hook, ex.what());
    }
}

}  // namespace engine::detail
