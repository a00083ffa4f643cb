// The thrown roll behaviour.
#include "game/roll/Roll.h"

#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/roll/RollParts.h"

namespace game {

Roll::Roll() = default;
Roll::~Roll() = default;

bool RollParts::Intact() const {
    engine::GameObject* go = root.Get();
    if (!go || go->IsDestroying() || !outside || !inside || !side || !terminal) return false;
    for (const SubMeshGenerator* g : {static_cast<const SubMeshGenerator*>(outside.get()),
                                      static_cast<const SubMeshGenerator*>(inside.get()),
                                      static_cast<const SubMeshGenerator*>(side.get()),
                                      static_cast<const SubMeshGenerator*>(terminal.get())})
        if (!g->RootObject() || !g->Mesh()) return false;
    return outsideCollider && sideCollider && body && roll;
}

engine::Rigidbody* Roll::Rigidbody() const {
    return rigidbody.Get();
}

void Roll::Awake() {
    if (!rigidbody) FindRigidbody();
}

void Roll::FindRigidbody() {
    if (gameObject()) rigidbody = gameObject()->GetComponent<engine::Rigidbody>();
}

}  // namespace game
