// The thrown roll behaviour.
#include "game/roll/Roll.h"

#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/roll/RollParts.h"

#include <iterator>

namespace game {

// Both are defined here, where RollParts is a complete type: the header only declares it, and the
// unique_ptr in `parts` needs the full type to delete it.
Roll::Roll() = default;
Roll::~Roll() = default;

// Besides the handles, this proves that the four generators exist, which RenewHandles relies on
// when it dereferences them unchecked.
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

// Every handle is first read out as a raw pointer, then the engine call runs, then the handles are
// assigned again from those pointers. Keep that order, and give any handle added to RollParts both
// steps.
void RollParts::RenewHandles() {
    SubMeshGenerator* generators[] = {outside.get(), inside.get(), side.get(), terminal.get()};
    SubMeshGenerator::Held held[std::size(generators)];
    for (size_t i = 0; i < std::size(generators); ++i) held[i] = generators[i]->HeldObjects();
    engine::GameObject* go = root.Get();
    engine::MeshCollider* outsideWas = outsideCollider.Get();
    engine::MeshCollider* sideWas = sideCollider.Get();
    engine::Rigidbody* bodyWas = body.Get();
    Roll* rollWas = roll.Get();
    // The roll holds its own handle to the body, apart from `body` here, so it is carried over
    // separately.
    engine::Rigidbody* rollBodyWas = rollWas ? rollWas->rigidbody.Get() : nullptr;

    engine::Object::RenewHandles(go);

    for (size_t i = 0; i < std::size(generators); ++i) generators[i]->HoldAgain(held[i]);
    root = go;
    outsideCollider = outsideWas;
    sideCollider = sideWas;
    body = bodyWas;
    roll = rollWas;
    if (rollWas) rollWas->rigidbody = rollBodyWas;
}

engine::Rigidbody* Roll::Rigidbody() const {
    return rigidbody.Get();
}

void Roll::Awake() {
    // A body already found is kept; the throw-out step calls FindRigidbody itself, which looks
    // again regardless, as a reused roll needs.
    if (!rigidbody) FindRigidbody();
}

void Roll::FindRigidbody() {
    if (gameObject()) rigidbody = gameObject()->GetComponent<engine::Rigidbody>();
}

}  // namespace game
