#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

GameObject* Collision::gameObject() const {
    Collider* c = collider.Get();
    return c ? c->gameObject() : nullptr;
}

Collider::~Collider() {
    if (record_ || parked_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveCollider(this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    MarkShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
    // Walk up like the world does, so the answer is right even before the
    // world has placed a collider added this frame.
    for (const Transform* t = transform(); t; t = t->Parent())
        for (auto& c : t->gameObject()->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()))
                if (rb->IsInWorld()) return rb;
    return nullptr;
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddCollider(this);
}

void Collider::OnDisable() {
    // Hidden level pieces come back often: the world keeps what it built for them.
    if (record_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) {
            if (IsDestroying())
                w->RemoveCollider(this);
            else
                w->ParkCollider(this);
        }
}

void Collider::OnDestroy() {
    if (record_ || parked_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveCollider(this);
}

void Collider::MarkShapeChanged() {
    if (record_ || parked_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderChanged(this);
}

}  // namespace engine
