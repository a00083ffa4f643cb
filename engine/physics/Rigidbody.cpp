/*
 * Keeps a body's settings and passes changes on to the current PhysicsWorld. A non-null record_
 * marks the body as having a place in that world; the setters work without one and then only
 * update the fields. Velocities are the exception to reading fields back: while record_ and a
 * world exist, the getters ask the world instead. OnEnable asks the world to add the body, and
 * OnDisable, OnDestroy and the destructor ask it to remove the body.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace engine {

namespace {
bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

Rigidbody::~Rigidbody() {
    if (record_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveBody(this);
}

void Rigidbody::Changed() {
    if (record_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->BodyChanged(this);
}

void Rigidbody::SetMass(float mass) {
    // Written as !(mass > 0) so that NaN, which fails every comparison, is refused too. The old
    // mass stays.
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::Error("Rigidbody on '{}': mass {} refused, it must be positive",
                   gameObject() ? gameObject()->Name() : "", mass);
        return;
    }
    mass_ = mass;
    Changed();
}

void Rigidbody::SetUseGravity(bool use) {
    if (useGravity_ == use) return;
    useGravity_ = use;
    Changed();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    // Clears the stored copies before Changed(), so the world is notified with both already zero.
    if (kinematic) velocity_ = angularVelocity_ = vec3::zero;
    Changed();
}

void Rigidbody::SetDrag(float drag) {
    // Negative, NaN and infinite drag all become 0, without an error: -2 gives 0, 0.3 stays 0.3.
    drag_ = std::isfinite(drag) && drag > 0 ? drag : 0.0f;
    Changed();
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::isfinite(drag) && drag > 0 ? drag : 0.0f;
    Changed();
}

Vector3 Rigidbody::Velocity() const {
    PhysicsWorld* w = PhysicsWorld::Current();
    return record_ && w ? w->BodyVelocity(this) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (!Finite(v)) return;
    velocity_ = v;
    // The field above is set even with no record, so a velocity given to an inactive body is kept.
    if (record_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetBodyVelocity(this, v);
}

Vector3 Rigidbody::AngularVelocity() const {
    PhysicsWorld* w = PhysicsWorld::Current();
    return record_ && w ? w->BodyAngularVelocity(this) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 v) {
    if (!Finite(v)) return;
    angularVelocity_ = v;
    if (record_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetBodyAngularVelocity(this, v);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!Finite(force)) return;
    if (record_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddBodyForce(this, force, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!Finite(torque)) return;
    if (record_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddBodyTorque(this, torque, mode);
}

bool Rigidbody::IsSleeping() const {
    PhysicsWorld* w = PhysicsWorld::Current();
    // A body outside a world counts as asleep.
    return record_ && w ? w->BodySleeping(this) : true;
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (record_)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveBody(this);
}

void Rigidbody::OnDestroy() {
    OnDisable();
}

}  // namespace engine
