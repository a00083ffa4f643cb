// A simulated body. The colliders on its object and on descendants (up to
// the next Rigidbody down) form its shape. Dynamic bodies are moved by the
// simulation, which writes their pose back to the transform before the
// update phase; moving the transform of a dynamic body teleports it.
// Kinematic bodies follow their transform: each pose is a placement, not a
// sweep, so they shove dynamic bodies out of the way by overlap only.
//
// The body's origin is its object's origin (not a computed centre of mass).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodyRecord;
}

enum class ForceMode {
    Force,           ///< newtons, spread over the next step
    Acceleration,    ///< m/s², spread over the next step, mass ignored
    Impulse,         ///< N·s, applied at once
    VelocityChange,  ///< m/s, applied at once, mass ignored
};

class Rigidbody : public Behaviour {
public:
    ~Rigidbody() override;

    /// Kilograms; values <= 0 (or not finite) are refused with an error.
    float Mass() const { return mass_; }
    void SetMass(float mass);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return isKinematic_; }
    /// Can switch either way at run time; a body made kinematic stops.
    void SetIsKinematic(bool kinematic);
    /// Linear damping per second (0 = none).
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    /// World units per second.
    Vector3 Velocity() const;
    void SetVelocity(Vector3 v);
    /// Radians per second, world axes.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 w);

    /// World-space force at the origin, see ForceMode.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// World-space torque, see ForceMode.
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    /// True while the body takes part in the physics world (enabled, active, world running).
    bool IsInWorld() const { return record_ != nullptr; }

    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    void Changed();
    detail::BodyRecord* record_ = nullptr;
    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    // Kept while the body is not in a world (inactive object, no world yet).
    Vector3 velocity_{0, 0, 0};
    Vector3 angularVelocity_{0, 0, 0};
};

}  // namespace engine
