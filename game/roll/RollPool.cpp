// Retiring thrown rolls into the pool and taking them out again.
#include "game/roll/RollPool.h"

#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/roll/Roll.h"
#include "tween/Tweens.h"

namespace game {

namespace {
RollPool* current = nullptr;
}

RollPool::~RollPool() {
    Withdraw();
}

RollPool* RollPool::Current() {
    return current;
}

void RollPool::MakeCurrent() {
    current = this;
}

void RollPool::Withdraw() {
    if (current == this) current = nullptr;
}

bool RollPool::Retire(Roll* roll) {
    engine::GameObject* go = roll ? roll->gameObject() : nullptr;
    if (!go || go->IsDestroying()) return false;
    if (!roll->parts || roll->parts->root != go || !roll->parts->Intact() || parts.size() >= kSize) return false;
    if (parts.capacity() < kSize) parts.reserve(kSize);
    // A tween left on the root would have stopped by itself once the root was gone.
    tween::Tweens::Kill(go->transform());
    parts.push_back(std::move(roll->parts));
    // Leaves the world at the frame's end, as a destroyed roll would.
    engine::Object::Recycle(go);
    return true;
}

std::unique_ptr<RollParts> RollPool::Take() {
    for (std::size_t i = parts.size(); i-- > 0;) {
        RollParts& p = *parts[i];
        engine::GameObject* go = p.root.Get();
        if (go && go->IsDestroying()) continue;  // retired this frame: ready after its end
        if (!go || !p.Intact()) {
            // Destroyed with the scene, or a piece of it was.
            if (go) engine::Object::Destroy(go);
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        std::unique_ptr<RollParts> taken = std::move(parts[i]);
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
        // From here on these objects are a new roll: a handle anyone kept to
        // the retired one (an event record, a camera's focus, a list of rolls)
        // must not read this one. Renewed here rather than at the frame's
        // end, when the roll is put away: while it waits, the pool's own
        // handles are what tell it whether the scene has destroyed the roll.
        taken->RenewHandles();
        // A growing roll has no colliders, body or behaviour yet.
        taken->outsideCollider->SetEnabled(false);
        taken->sideCollider->SetEnabled(false);
        taken->body->SetEnabled(false);
        taken->roll->SetEnabled(false);
        go->SetActive(true);
        return taken;
    }
    return nullptr;
}

void RollPool::Clear() {
    for (auto& p : parts)
        if (engine::GameObject* go = p->root.Get()) engine::Object::Destroy(go);
    parts.clear();
}

}  // namespace game
