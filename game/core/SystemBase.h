// Game logic that belongs to no single entity lives in systems, registered
// with SystemEntry under a SystemID. A system that starts asynchronous work
// tests Avaliable() in the completion: false means it was removed meanwhile.
// A completion that may outlive the system itself holds an
// engine::Handle<TheSystem>(this), which reads null once the system is freed.
#pragma once

#include "engine/core/Handle.h"

namespace game {

class SystemBase {
public:
    virtual ~SystemBase() = default;

    virtual int ID() const = 0;
    /// Once per frame while registered; seconds of scaled time.
    virtual void OnUpdate(float /*deltaTime*/) {}
    /// Right after AddSystem, before the system joins the registry's map.
    virtual void OnAdd() {}
    /// Right after RemoveSystem. Overrides call the base (it clears avaliable).
    virtual void OnRemove() { avaliable = false; }

    bool Avaliable() const { return avaliable; }
    /// What handles to this system check: its generation ends when the system is freed.
    const engine::HandleSlot& LifeSlot() const { return life; }

protected:
    bool avaliable = true;

private:
    engine::HandleSlot life;
};

}  // namespace game
