// The physics world: an engine module that simulates rigid bodies and
// answers ray and sphere queries, on Bullet underneath (hidden in the .cpp).
//
// Data flow, once per frame in the physics phase:
//   1. the frame's delta fills an accumulator that is spent in fixed steps;
//   2. before each step the world re-reads what the scene changed: new,
//      removed and edited colliders and bodies, layers, and the transforms of
//      static colliders, kinematic bodies and teleported dynamic bodies;
//   3. Bullet steps; nothing touches the Bullet world during the step;
//   4. dynamic bodies' poses are written back to their transforms;
//   5. contacts that started in this step become trigger-enter and
//      collision-enter notices, delivered after the step to every behaviour on
//      the colliders' objects (and on the body's object for compound children).
//      Disabled behaviours hear them too (so one can switch itself back on);
//      destroyed behaviours and inactive objects do not. A notice whose
//      collider was disabled or destroyed by an earlier callback is dropped.
//
// A contact starts when a pair first comes within a few millimetres and ends
// when Bullet drops its last contact point; resting does not repeat it.
// Trigger notices need a body (kinematic will do) on one side; collision
// notices need a dynamic body on one side.
//
// Queries see the world as of the last step or SyncTransforms(): a static
// collider moved since then is found at its old place until the next step.
// Colliders added or edited since are placed before the query runs.
//
// Layer collision matrix (ApplyDefaultLayerCollisions, applied at creation):
// every layer meets every layer, except
//   - UI (5) meets nothing but UI: UI objects are never physical;
//   - Shovel (11) does not meet NormalRoll (9) or EndRoll (15): a roll is
//     thrown from inside the blade and would be shoved by it;
//   - NormalRollBlock (16) meets only NormalRoll and EndRoll: the guides
//     along the stick's edges keep thrown rolls on it and nothing else
//     (bricks, pieces, coins, the shovel) notices them.
// So thrown rolls reach block, wall, coin and level triggers, hit the stick
// (8) and bonus boxes (14), and the shovel reaches coin triggers (12).
// Queries take their own layer mask and ignore the matrix.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace engine {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction {
    UseGlobal,  ///< QueriesHitTriggers() decides
    Ignore,     ///< triggers are never reported
    Collide,    ///< triggers are reported like solid colliders
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0, 0, 0};   ///< world hit point
    Vector3 normal{0, 0, 0};  ///< world unit surface normal
    float distance = 0;       ///< from the ray's origin, world units
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;  ///< the collider's transform
};

namespace detail {
struct ColliderRecord;
struct BodyRecord;
}  // namespace detail

class PhysicsWorld : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    /// The world of the running engine, or null.
    static PhysicsWorld* Current();

    // EngineModule
    void Physics(float deltaTime) override;
    void Shutdown() override;

    /// World acceleration, units/s²: (0, -9.81, 0).
    Vector3 Gravity() const { return gravity_; }
    /// Seconds per simulation step: 1/60.
    float FixedTimeStep() const { return fixedTimeStep_; }
    /// Most steps one frame may run; time beyond is dropped so a stall cannot snowball.
    int MaxStepsPerFrame() const { return maxStepsPerFrame_; }
    void SetMaxStepsPerFrame(int n) { maxStepsPerFrame_ = n < 1 ? 1 : n; }
    /// Steps run since creation.
    uint64_t StepCount() const { return stepCount_; }

    // Layer collision matrix; symmetric. Layers outside 0..31 are refused.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;
    /// Mask of the layers `layer` meets.
    uint32_t LayerCollisionMask(int layer) const;
    void ApplyDefaultLayerCollisions();

    /// Whether queries report triggers under QueryTriggerInteraction::UseGlobal. Default true.
    bool QueriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    /// Moves static colliders and kinematic bodies to their transforms now (and
    /// teleports dynamic bodies whose transform was set), so queries see them.
    void SyncTransforms();

    /// Nearest hit along the ray within `maxDistance`; false when nothing is hit
    /// or the direction is zero. `hit` is only written on a hit.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = kAllLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool Raycast(Vector3 origin, Vector3 direction,
                 float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = kAllLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Colliders touching or inside the sphere, each once, in no set order;
    /// writes at most `capacity` and returns how many were written.
    int OverlapSphereNonAlloc(Vector3 center, float radius, Collider** results, int capacity,
                              uint32_t layerMask = kAllLayers,
                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Whether `collider` is touching or inside the sphere: the answer
    /// OverlapSphereNonAlloc gives for that one collider (triggers included),
    /// for a caller that has narrowed its candidates down by bounds and
    /// cheaper tests of its own first. False for a collider not in the world.
    bool SphereTouches(const Collider* collider, Vector3 center, float radius);
    /// Colliders whose world bounds (their axis-aligned box, padded by the
    /// contact slop) overlap the box from `min` to `max`, each once, in no set
    /// order. Bounds only, no shape test: much cheaper than a sphere overlap
    /// over many colliders, for a caller that measures what it found itself.
    int OverlapBoundsNonAlloc(Vector3 min, Vector3 max, Collider** results, int capacity,
                              uint32_t layerMask = kAllLayers,
                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Called by the components.
    void AddCollider(Collider* c);
    /// Out of the world for good (parked or not).
    void RemoveCollider(Collider* c);
    /// Out of the world, kept with its shape for when it comes back.
    void ParkCollider(Collider* c);
    void ColliderChanged(Collider* c);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);
    void BodyChanged(Rigidbody* b);

    // Used by Rigidbody for the live state of a body in the world.
    Vector3 BodyVelocity(const Rigidbody* b) const;
    void SetBodyVelocity(Rigidbody* b, Vector3 v);
    Vector3 BodyAngularVelocity(const Rigidbody* b) const;
    void SetBodyAngularVelocity(Rigidbody* b, Vector3 w);
    void AddBodyForce(Rigidbody* b, Vector3 f, ForceMode mode);
    void AddBodyTorque(Rigidbody* b, Vector3 t, ForceMode mode);
    bool BodySleeping(const Rigidbody* b) const;
    void WakeBody(Rigidbody* b);

    /// The body a registered collider is part of (null for static ones).
    Rigidbody* AttachedBody(const Collider* c) const;

    /// Number of colliders and bodies currently registered (for tests and stats).
    int ColliderCount() const;
    /// Colliders out of the world whose records are kept for their return.
    int ParkedColliderCount() const;
    int BodyCount() const;
    /// Points of a convex collider's hull as built (0 for other shapes or one not in the world).
    int HullPointCount(const Collider* c);

    /// Twin colliders: two colliders of one body with the same hull at the
    /// same place (a thrown roll's outside and side) meet everything at the
    /// same points, so the second takes the contact test the first just ran
    /// instead of running its own. Play is the same either way, bit for bit;
    /// on by default, off for tests and measurements: from then on every
    /// collider runs its own test, and pairs that start touching get
    /// Bullet's own algorithm.
    void SetShareTwinTests(bool share);
    bool ShareTwinTests() const;
    /// Contact tests answered from a twin's since the world was made.
    uint64_t SharedTwinTests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Vector3 gravity_{0, -9.81f, 0};
    float fixedTimeStep_ = 1.0f / 60.0f;
    int maxStepsPerFrame_ = 8;
    float accumulator_ = 0;
    uint64_t stepCount_ = 0;
    bool queriesHitTriggers_ = true;
    uint32_t layerMatrix_[Layers::Count];
    static PhysicsWorld* current_;
};

}  // namespace engine
