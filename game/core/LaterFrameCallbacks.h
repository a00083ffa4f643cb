// Completions that stand-in systems hand out in a later frame, as real
// asynchronous loads do.
#pragma once

#include "engine/core/Engine.h"

#include <functional>
#include <utility>
#include <vector>

namespace game {

/// Finishes callbacks in a later frame, as real loads do.
class LaterFrameCallbacks {
public:
    void Add(std::function<void()> cb) { calls.emplace_back(engine::Time::FrameCount(), std::move(cb)); }
    void Run() {
        if (calls.empty()) return;
        uint64_t now = engine::Time::FrameCount();
        std::vector<std::function<void()>> due;
        for (auto it = calls.begin(); it != calls.end();) {
            if (it->first < now) {
                due.push_back(std::move(it->second));
                it = calls.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& cb : due)
            if (cb) cb();
    }

private:
    std::vector<std::pair<uint64_t, std::function<void()>>> calls;
};

}  // namespace game
