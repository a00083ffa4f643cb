/*
 * Keeps the application's focus and pause flags and tells the running engine's behaviours when one
 * changes. SetFocus and SetPaused return early on an unchanged value; otherwise they store it, log
 * it and walk all objects and their components through ForEachActiveBehaviour.
 */
#include "engine/platform/FocusState.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <exception>

namespace engine {

namespace {
bool gFocus = true;
bool gPaused = false;

template <typename F>
void ForEachActiveBehaviour(F&& f) {
    Engine* e = Engine::Instance();
    // Without an engine the flag still changes, but nobody is notified.
    if (!e) return;
    // By index: a hook may create objects or components, which can grow these lists.
    const auto& objects = e->Objects();
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* go = objects[i].get();
        if (!go || go->IsDestroying()) continue;
        const auto& comps = go->Components();
        for (size_t k = 0; k < comps.size(); ++k) {
            auto* b = dynamic_cast<Behaviour*>(comps[k].get());
            // Checked just before each call, because an earlier hook may have disabled or
            // destroyed this behaviour.
            if (!b || b->IsDestroying() || !b->IsActiveAndEnabled()) continue;
            // Caught per behaviour, so one that throws does not keep the rest from hearing the
            // notice.
            try {
                f(b);
            } catch (const std::exception& ex) {
                Log::Error("application notice failed: {}", ex.what());
            }
        }
    }
}
}  // namespace

bool FocusState::HasFocus() { return gFocus; }
bool FocusState::IsPaused() { return gPaused; }

void FocusState::SetFocus(bool hasFocus) {
    if (gFocus == hasFocus) return;
    // Stored before the hooks run, so a hook reading HasFocus() sees the new value and one setting
    // it again returns at once.
    gFocus = hasFocus;
    Log::Info("application focus {}", hasFocus ? "gained" : "lost");
    ForEachActiveBehaviour([hasFocus](Behaviour* b) { b->OnApplicationFocus(hasFocus); });
}

void FocusState::SetPaused(bool paused) {
    if (gPaused == paused) return;
    gPaused = paused;
    Log::Info("application {}", paused ? "paused" : "resumed");
    ForEachActiveBehaviour([paused](Behaviour* b) { b->OnApplicationPause(paused); });
}

void FocusState::Reset() {
    gFocus = true;
    gPaused = false;
}

}  // namespace engine
