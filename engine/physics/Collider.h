// Base of every collider. A collider is part of the physics world while it is
// enabled and its object is active: it joins in OnEnable and leaves in
// OnDisable (so disabling it removes it from queries at once). Its shape is
// compounded onto the nearest Rigidbody on its object or above it; with no
// body anywhere above, it is static and follows its transform.
//
// Shape edits (size, centre, mesh, trigger flag) take effect at the next
// physics step, SyncTransforms() or query.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace detail {
struct ColliderRecord;
}

enum class ColliderShape { Box, Sphere, ConvexMesh, TriangleMesh };

class Collider : public Behaviour {
public:
    ~Collider() override;

    /// A trigger reports enter notices but never pushes anything.
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    /// The body this collider is part of, or null when it is static.
    Rigidbody* AttachedRigidbody() const;

    /// True while the collider takes part in the physics world.
    bool IsInWorld() const { return record_ != nullptr; }

    /// Which shape the world builds for this collider.
    virtual ColliderShape Shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// Tells the world the shape must be rebuilt.
    void MarkShapeChanged();

private:
    friend class PhysicsWorld;
    detail::ColliderRecord* record_ = nullptr;
    /// Kept by the world while the collider is out of it (disabled or its
    /// object inactive), shape and all, so coming back builds nothing.
    detail::ColliderRecord* parked_ = nullptr;
    bool isTrigger_ = false;
};

}  // namespace engine
