// Bullet lives only in this file (and in TwinContacts, the contact test that
// twin compound children share). Every engine collider and body has a record
// here that owns its Bullet objects:
//   - a collider with a body above it (and not a trigger) is one child of the
//     body's btCompoundShape, posed relative to the body's frame;
//   - any other collider (static, or a trigger riding on a body) is its own
//     btCollisionObject that follows its transform.
// The collision objects' user pointers lead back to the records, and a
// compound child is found from a contact's child index.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TwinContacts.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <span>
#include <vector>

namespace engine {

namespace detail {

// Common head of both record kinds. Bullet's user pointer is a void pointer, so it is stored as an
// Owner pointer and read back as one; isBody then says which record type to cast down to. A record
// set as user pointer without the cast to Owner would break that round trip.
struct Owner {
    bool isBody = false;
};

struct BodyRecord;

// Bullet side of one engine collider. The record is owned either by Impl::colliders, where Sync
// places it, or by Impl::parked, where it keeps its shape but is in no world and on no body.
struct ColliderRecord : Owner {
    Collider* collider = nullptr;
    // A collider that comes back from the parked list gets a new number too, so a pair it had in
    // the touching list no longer matches and its next contact counts as a new touch.
    uint64_t id = 0;             ///< unique per registration; contact pairs are keyed by it
    // While the record is parked this is its position in Impl::parked instead. Whoever moves a
    // record within either list must update it, since removal goes straight to this slot.
    size_t index = 0;            ///< position in Impl::colliders
    BodyRecord* body = nullptr;  ///< where it is placed (null: static or not placed)
    // The compound or the collision object holds a bare pointer to this shape, so Unplace must run
    // before the shape is replaced or freed.
    std::unique_ptr<btCollisionShape> shape;
    // Bullet's triangle-mesh shape refers to this storage and does not own it, so it has to live
    // as long as the shape is in use.
    std::unique_ptr<btTriangleMesh> triangles;  ///< storage behind a triangle-mesh shape
    std::unique_ptr<btCollisionObject> object;  ///< when standalone
    bool inWorld = false;                       ///< standalone object added to the world
    int childIndex = -1;                        ///< index in the body's compound, -1 when not a child
    bool shapeDirty = true;
    bool placeDirty = true;
    // Transform version last taken over. Sync compares it to find moved colliders without working
    // out their poses.
    uint64_t seenVersion = 0;
    // Scale the shape was last built or scaled for, with its sign as computed. Sync compares the
    // current scale against it.
    Vector3 shapeScale{1, 1, 1};
    btTransform pose = btTransform::getIdentity();  ///< relative to the body, or world when standalone
    int layer = 0;
    bool trigger = false;
    bool loggedEmpty = false;
    bool loggedConcave = false;
};

// Bullet side of one engine Rigidbody. It owns the compound that gathers its solid colliders and
// the rigid body that uses the compound; the collider records it lists are owned by Impl, not by
// it.
struct BodyRecord : Owner {
    Rigidbody* rb = nullptr;
    size_t index = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    // Runs parallel to the compound's own child list: entry i here is child shape i there.
    // ColliderFor depends on this to turn a contact's child index into a collider, so both lists
    // must change together.
    std::vector<ColliderRecord*> children;  ///< compound children, by child index
    std::vector<ColliderRecord*> triggers;  ///< trigger colliders riding on this body
    // Asks for RebuildBody at the next sync. It starts true because AddBody creates the Bullet
    // body without adding it to the world.
    bool dirty = true;
    bool inWorld = false;
    uint64_t seenVersion = 0;
    // Impulses gathered since the last sync. Sync applies and clears them, including a sync
    // started by a query.
    btVector3 impulse{0, 0, 0};
    btVector3 torqueImpulse{0, 0, 0};
    // Forces gathered since the last step. Unlike impulses they wait for Step, because a force
    // acts over the length of a step and a query's sync must not use it up.
    btVector3 force{0, 0, 0};
    btVector3 torque{0, 0, 0};
    // Velocity just before the solver ran. Contacts are read after the step, when the solver has
    // already changed the velocities, so events take the approach speed from here.
    btVector3 preStepVelocity{0, 0, 0};
    bool Dynamic() const { return !rb->IsKinematic(); }
};

}  // namespace detail

using detail::BodyRecord;
using detail::ColliderRecord;

namespace {

btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
// The component order differs: Bullet takes x, y, z, w, while the engine's constructor takes w
// first.
Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

// False when a component is NaN or infinite. Queries and shape building use it to keep such values
// out of Bullet.
bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Contacts closer than this start a touch; a touch lasts while Bullet keeps
// any contact point for the pair, so resting jitter does not re-fire.
constexpr float kTouchSlop = 0.005f;
// Smallest half extent, radius or hull scale given to Bullet, so a collider flattened to zero on
// an axis still has some thickness.
constexpr float kMinExtent = 1e-4f;
constexpr float kHullMargin = 0.01f;
// Longer rays, infinite ones included, are cut to this length so that the ray's end point stays
// finite.
constexpr float kMaxRayLength = 1e5f;
// Bullet multiplies the two frictions of a contact; this gives 0.6 for a pair.
constexpr float kFriction = 0.7746f;

/// Rigid pose of a transform (scale dropped).
btTransform FrameOf(const Transform* t) {
    // The scale left out here is not lost: ComputePose measures colliders against this unscaled
    // frame, so a body's own scale ends up in the shapes of its children.
    return btTransform(ToBt(t->Rotation()), ToBt(t->Position()));
}

/// Splits `m` into rotation, translation and per-axis scale (no shear expected).
void Decompose(const Matrix4x4& m, Quaternion& rot, Vector3& pos, Vector3& scale) {
    // The columns of the upper 3x3 are the scaled axes, so their lengths are the scale, which is
    // therefore never negative.
    glm::mat3 r(m);
    scale = {glm::length(r[0]), glm::length(r[1]), glm::length(r[2])};
    // Dividing by the length leaves unit axes. A column of nearly zero length has no direction, so
    // the matching identity axis stands in: with scale (2, 3, 0) the third column becomes (0, 0,
    // 1). Without this the quaternion would come from a division by zero.
    for (int i = 0; i < 3; ++i)
        r[i] = scale[i] > 1e-12f ? r[i] / scale[i] : glm::vec3(i == 0, i == 1, i == 2);
    rot = glm::normalize(glm::quat_cast(r));
    pos = Vector3(m[3]);
}

// The tolerance is relative to `b` above 1 and absolute below it: for b = 200 a change must exceed
// 0.002, for b = 0.5 it must exceed 0.00001. It keeps the rounding of large scales from causing
// shape rebuilds.
bool ScaleDiffers(Vector3 a, Vector3 b) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-5f * std::max(1.0f, std::fabs(b[i]))) return true;
    return false;
}

bool PoseDiffers(const btTransform& a, const btTransform& b) {
    // Compares squared length, so the limit is a distance of one millionth of a unit.
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-12f) return true;
    // A quaternion and its negative describe the same rotation, so the dot product's sign is
    // dropped: both 1 and -1 mean no difference. The limit corresponds to a turn of roughly a
    // thousandth of a radian.
    return std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) > 1e-7f;
}

/// A hull of at most MeshCollider::kMaxHullPoints points: `hull` itself
/// when it is that small, else its points picked greedily, each time the one
/// that reaches furthest beyond those picked so far along some direction
/// (of many spread evenly over the sphere). The cut hull lies inside the
/// full one, and where a shape is round it keeps the points spread round it.
std::unique_ptr<btConvexHullShape> BoundHull(std::unique_ptr<btConvexHullShape> hull) {
    constexpr int kKeep = MeshCollider::kMaxHullPoints;
    constexpr int kDirections = 1024;
    const int n = hull->getNumPoints();
    if (n <= kKeep) return hull;
    // Unscaled points, which fits the caller: BuildShape sets the local scaling after this
    // function returns, so the choice of points does not depend on the scale.
    const btVector3* points = hull->getUnscaledPoints();
    // Per direction: the full hull's reach, its point, and the reach of the points picked.
    std::vector<btVector3> dirs(kDirections);
    // Starting the picked reach hugely negative makes the first gap about equally huge in each
    // direction. With points of ordinary size the differences vanish in rounding, so direction 0
    // wins and the first pick is the point furthest along nearly +y.
    std::vector<btScalar> full(kDirections), picked(kDirections, -BT_LARGE_FLOAT);
    std::vector<int> fullPoint(kDirections);
    const btScalar golden = 2.3999632f;  // a Fibonacci spiral: even, no clustering at the poles
    for (int d = 0; d < kDirections; ++d) {
        // The half step keeps the samples off the poles and spaced evenly in y: d = 0 gives about
        // 0.999 and d = 1023 gives about -0.999.
        btScalar y = 1.0f - 2.0f * (static_cast<btScalar>(d) + 0.5f) / kDirections;
        // The radius of the circle at height y. The clamp keeps a rounding error from putting a
        // negative number under the root.
        btScalar ring = std::sqrt(std::max<btScalar>(0, 1 - y * y));
        btScalar phi = golden * static_cast<btScalar>(d);
        dirs[d] = btVector3(ring * std::cos(phi), y, ring * std::sin(phi));
        // Plain scan for the hull point furthest along this direction. On a tie the first point
        // found is kept, so the result is repeatable.
        int best = 0;
        btScalar bestDot = points[0].dot(dirs[d]);
        for (int i = 1; i < n; ++i) {
            btScalar dot = points[i].dot(dirs[d]);
            if (dot > bestDot) {
                bestDot = dot;
                best = i;
            }
        }
        full[d] = bestDot;
        fullPoint[d] = best;
    }
    auto bounded = std::make_unique<btConvexHullShape>();
    for (int k = 0; k < kKeep; ++k) {
        int worst = -1;
        // Gaps up to this size count as closed. It also guarantees that `worst` stays -1 once no
        // direction has anything left to gain.
        btScalar gap = 1e-6f;
        for (int d = 0; d < kDirections; ++d)
            if (full[d] - picked[d] > gap) {
                gap = full[d] - picked[d];
                worst = d;
            }
        if (worst < 0) break;  // the picked points reach as far as the hull everywhere
        const btVector3& p = points[fullPoint[worst]];
        // Added without updating the bounds, which are computed once after the loop.
        bounded->addPoint(p, false);
        // Raises the reach in each direction, not just the worst one. The worst direction's gap
        // falls to zero, and since a picked point can no longer leave a gap where it is itself the
        // furthest, no point is added twice.
        for (int d = 0; d < kDirections; ++d) picked[d] = std::max(picked[d], p.dot(dirs[d]));
    }
    bounded->recalcLocalAabb();
    return bounded;
}

// Orders pairs by first id, then by second. The touching list is sorted and searched with this
// order, and the sort in CollectContacts must agree with it.
bool PairKeyLess(uint64_t a0, uint64_t a1, uint64_t b0, uint64_t b1) {
    return a0 != b0 ? a0 < b0 : a1 < b1;
}

}  // namespace

// ---------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    PhysicsWorld& owner;
    detail::TwinAwareConfiguration config;
    detail::TwinAwareDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Declared after the four parts it points to, so it is built after them and destroyed before
    // them.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<ColliderRecord>> parked;  ///< out of the world, index = place here
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    /// Records of bodies that left, kept for the next body with their lists'
    /// room (thrown rolls come and go all level); their Bullet objects are gone.
    std::vector<std::unique_ptr<BodyRecord>> spareBodies;
    // Grows with each registration and is not reused, so an id left in the touching list cannot be
    // mistaken for that of a later collider.
    uint64_t nextColliderId = 1;
    // Lets a query skip the whole sync when nothing was added, edited or pushed. Code that leaves
    // work for Sync must set it, or queries will see the old state until the next step.
    bool anyDirty = true;        ///< some record waits for placement or rebuild
    uint64_t seenParentChanges = 0;  ///< Transform::ParentChanges() at the last full sync
    bool structureDirty = true;  ///< bodies came or went: every collider re-resolves its body
    bool matrixDirty = false;    ///< the layer matrix changed: every filter is rebuilt
    // True just while Bullet is stepping. It is false again when contact callbacks run, so those
    // may query the world and add colliders.
    bool inStep = false;
    // Stops Unplace from waking bodies in a world that is about to go away.
    bool tearingDown = false;

    // Query helpers, kept to spare allocations.
    btSphereShape querySphere{1.0f};
    // Carries the query sphere. It has no user pointer, so ColliderFor finds no record for it, and
    // QueriedCollider recognises it by address.
    btCollisionObject queryObject;

    // Contact tracking, all grow-only.
    struct ContactPoint {
        // The collider with the smaller id is stored as `a`, so a pair looks the same whichever
        // way round Bullet reports it.
        ColliderRecord* a;
        ColliderRecord* b;
        float distance;
        btVector3 point;
        btVector3 normal;  ///< from b towards a
    };
    struct Pair {
        uint64_t a, b;
        bool operator<(const Pair& o) const { return PairKeyLess(a, b, o.a, o.b); }
        bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
    };
    struct Event {
        // Weak handles rather than records, because a callback for an earlier event may destroy
        // either collider before this one is delivered.
        Ref<Collider> a, b;
        bool trigger;
        Vector3 point, normal, relativeVelocity;  ///< normal from b to a; velocity of a minus b
    };
    std::vector<ContactPoint> points;
    // Pairs in touch after the last step and the list being built for this one. Both are in
    // ascending order, which the binary search needs, and they are swapped rather than copied.
    std::vector<Pair> touching, nextTouching;
    std::vector<Event> events;
    std::vector<Ref<Behaviour>> receivers;

    explicit Impl(PhysicsWorld& o) : owner(o) {
        world.setGravity(ToBt(owner.gravity_));
        // Static colliders only move when their transform does; those are
        // updated one by one, so the world need not refresh every box each step.
        world.setForceUpdateAllAabbs(false);
        queryObject.setCollisionShape(&querySphere);
        // Room for a busy frame's contact notices from the start.
        events.reserve(256);
    }

    // The records are destroyed before the world member is, so the world must let go of their
    // objects first. Colliders leave before bodies because Unplace still works on the body's
    // compound.
    ~Impl() {
        tearingDown = true;
        for (auto& c : colliders) Unplace(*c);
        for (auto& b : bodies)
            if (b->inWorld) world.removeRigidBody(b->body.get());
        colliders.clear();
        bodies.clear();
    }

    // ---- placement ----------------------------------------------------------

    BodyRecord* ResolveBody(const Collider* c) const {
        // Starts at the collider's own object and climbs the parents, so the nearest body wins. A
        // Rigidbody without a record is passed over and the search goes on upwards.
        for (const Transform* t = c->transform(); t; t = t->Parent())
            for (auto& comp : t->gameObject()->Components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                    if (rb->record_) return rb->record_;
        return nullptr;
    }

    /// Pose of the collider relative to `body` (world when null), and its scale.
    void ComputePose(const ColliderRecord& r, const BodyRecord* body, btTransform& pose,
                     Vector3& scale) const {
        const Transform* t = r.collider->transform();
        Matrix4x4 m = t->LocalToWorldMatrix();
        if (body) {
            const Transform* bt = body->rb->transform();
            Matrix4x4 frame = glm::mat4_cast(bt->Rotation());
            frame[3] = Vector4(bt->Position(), 1.0f);
            // Takes the collider's matrix from world space into the body's frame. The frame has no
            // scale, so the body's scale remains in the product and comes out of Decompose as part
            // of the collider's scale.
            m = glm::inverse(frame) * m;
        }
        Quaternion rot;
        Vector3 pos;
        Decompose(m, rot, pos, scale);
        Vector3 center{0, 0, 0};
        switch (r.collider->Shape()) {
            case ColliderShape::Box:
                center = static_cast<const BoxCollider*>(r.collider)->Center();
                break;
            case ColliderShape::Sphere:
                center = static_cast<const SphereCollider*>(r.collider)->Center();
                break;
            default:
                break;
        }
        // The centre is given in the collider's local units, so it is scaled first and then
        // turned. With scale 2 and centre (0, 1, 0) the shape sits 2 units along the collider's
        // own y axis. Mesh colliders have no centre and add nothing.
        pos += rot * (scale * center);
        pose = btTransform(ToBt(rot), ToBt(pos));
    }

    /// Wakes the bodies near a static collider that moves or goes.
    void WakeAround(const btCollisionObject* o) {
        if (bodies.empty()) return;
        btVector3 mn, mx;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
        // Widens the box a little, so that a body resting on the collider with a small gap is
        // found too.
        const btVector3 pad(0.05f, 0.05f, 0.05f);
        struct Waker : btBroadphaseAabbCallback {
            bool process(const btBroadphaseProxy* proxy) override {
                auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
                if (!co->isStaticOrKinematicObject()) co->activate(true);
                return true;
            }
        } waker;
        broadphase.aabbTest(mn - pad, mx + pad, waker);
    }

    // Takes the record out of whatever holds it: a compound, a body's trigger list, the world. It
    // may be called on a record that is not placed, and then changes nothing of note. Shape and
    // collision object are kept for the next Place.
    void Unplace(ColliderRecord& r) {
        if (BodyRecord* b = r.body) {
            if (r.childIndex >= 0) {
                int i = r.childIndex;
                b->compound->removeChildShapeByIndex(i);  // swaps the last child into i
                // Repeats Bullet's swap in our list. Removing A from [A, B, C] leaves [C, B] on
                // both sides, and C's childIndex must become 0 or its contacts would be credited
                // to the wrong collider.
                b->children[i] = b->children.back();
                b->children.pop_back();
                if (i < static_cast<int>(b->children.size())) b->children[i]->childIndex = i;
                b->compound->recalculateLocalAabb();
                // The compound lost a shape, so mass distribution, layer filter and swept-test
                // size have to be worked out again.
                b->dirty = true;
                anyDirty = true;
            }
            auto& tr = b->triggers;
            tr.erase(std::remove(tr.begin(), tr.end(), &r), tr.end());
        }
        if (r.inWorld) {
            // Sleeping bodies do not notice a static collider leaving; wake them.
            if (!r.body && !tearingDown) WakeAround(r.object.get());
            world.removeCollisionObject(r.object.get());
            r.inWorld = false;
        }
        r.childIndex = -1;
        r.body = nullptr;
    }

    // Expects a record that has been through Unplace; placing one twice would list it twice. A
    // solid collider with a body goes into the compound, anything else becomes an object in the
    // world.
    void Place(ColliderRecord& r, BodyRecord* body) {
        r.body = nullptr;
        if (!r.shape) return;  // nothing to place; re-resolved at every structural change
        r.body = body;
        Vector3 scale;
        // A trigger gets a world pose even when it rides on a body, since it is a collision object
        // of its own and not a child.
        ComputePose(r, r.trigger ? nullptr : body, r.pose, scale);
        if (body && !r.trigger) {
            body->compound->addChildShape(r.pose, r.shape.get());
            // Read before the push, so it equals the index the new child gets in both lists.
            r.childIndex = static_cast<int>(body->children.size());
            body->children.push_back(&r);
            body->dirty = true;
            anyDirty = true;
            return;
        }
        if (body) body->triggers.push_back(&r);
        if (!r.object) {
            r.object = std::make_unique<btCollisionObject>();
            r.object->setUserPointer(static_cast<detail::Owner*>(&r));
            r.object->setFriction(kFriction);
        }
        btCollisionObject* o = r.object.get();
        o->setCollisionShape(r.shape.get());
        // The object is reused between placements, so the flags of its former role are cleared
        // first. A former trigger would otherwise stay without contact response after becoming
        // solid.
        int flags = o->getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // A trigger riding on a body moves, so it must be active to meet static colliders.
        flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(flags);
        o->setWorldTransform(r.pose);
        o->setInterpolationWorldTransform(r.pose);
        // Bullet takes the filter when an object is added. That is why a change of layer or of the
        // layer matrix goes through Unplace and Place again.
        world.addCollisionObject(o, static_cast<int>(LayerMask(r.layer)),
                                 static_cast<int>(owner.LayerCollisionMask(r.layer)));
        // A static collider is left asleep so that it does not count as active. A riding trigger
        // must never fall asleep, or it would stop meeting static colliders.
        o->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        r.inWorld = true;
    }

    // Builds the shape for the collider's current settings and returns null when a mesh has
    // nothing usable. `onBody` is false for triggers, so a concave mesh trigger keeps its
    // triangles even on a Rigidbody.
    std::unique_ptr<btCollisionShape> BuildShape(ColliderRecord& r, Vector3 scale, bool onBody) {
        Vector3 s = glm::abs(scale);
        Collider* c = r.collider;
        const std::string& name = c->gameObject()->Name();
        switch (c->Shape()) {
            case ColliderShape::Box: {
                // Bullet boxes take half extents. Size (2, 1, 1) with scale (1, 2, 1) gives (1, 1,
                // 0.5); negative sizes count as positive.
                Vector3 he = glm::abs(static_cast<BoxCollider*>(c)->Size()) * 0.5f * s;
                he = glm::max(he, Vector3(kMinExtent));
                auto box = std::make_unique<btBoxShape>(ToBt(he));
                // A margin larger than the box itself would spoil a thin box, so it is held to
                // half the smallest half extent: 0.02 gives a margin of 0.01, while half extents
                // from 0.08 up get the full 0.04.
                box->setMargin(std::min(0.04f, 0.5f * std::min({he.x, he.y, he.z})));
                return box;
            }
            case ColliderShape::Sphere: {
                // A sphere shape cannot be stretched, so the largest axis scale sets the radius:
                // radius 0.5 with scale (1, 3, 2) gives 1.5.
                float radius =
                    std::fabs(static_cast<SphereCollider*>(c)->Radius()) * std::max({s.x, s.y, s.z});
                return std::make_unique<btSphereShape>(std::max(radius, kMinExtent));
            }
            case ColliderShape::ConvexMesh:
            case ColliderShape::TriangleMesh: {
                auto* mc = static_cast<MeshCollider*>(c);
                bool convex = mc->Convex();
                if (!convex && onBody) {
                    if (!r.loggedConcave)
                        Log::Error(
                            "MeshCollider on '{}' is not convex but sits on a Rigidbody; its convex hull is "
                            "used",
                            name);
                    // Set per record, so the message appears once and not at each rebuild.
                    r.loggedConcave = true;
                    convex = true;
                }
                if (convex) {
                    // Unscaled points and a shape scaling, so a scale change
                    // (a roll's width springing out in flight) rebuilds nothing.
                    std::span<const Vector3> source = mc->HullPoints();
                    // The hull points are preferred when the collider has them; otherwise the hull
                    // is made from all vertices.
                    if (source.empty()) source = mc->Vertices();
                    auto hull = std::make_unique<btConvexHullShape>();
                    for (Vector3 v : source)
                        if (Finite(v)) hull->addPoint(ToBt(v), false);
                    // Leaves the switch, not just the branch, so the code below logs the missing
                    // data and returns null.
                    if (hull->getNumPoints() == 0) break;
                    hull->recalcLocalAabb();
                    // Keep only the points on the hull: a mesh has many
                    // vertices inside it.
                    hull->optimizeConvexHull();
                    // If the reduction leaves no points, the finite source points are put back, so
                    // the collider still has a shape.
                    if (hull->getNumPoints() == 0) {
                        for (Vector3 v : source)
                            if (Finite(v)) hull->addPoint(ToBt(v), false);
                    }
                    // Caps the number of points whichever way they were obtained.
                    hull = BoundHull(std::move(hull));
                    hull->setMargin(kHullMargin);
                    // Sync sets the same clamped scaling when only the scale changes, so the two
                    // expressions must stay alike.
                    hull->setLocalScaling(ToBt(glm::max(s, Vector3(kMinExtent))));
                    return hull;
                }
                auto tris = std::make_unique<btTriangleMesh>();
                auto verts = mc->Vertices();
                auto idx = mc->Triangles();
                const int n = static_cast<int>(verts.size());
                // Takes indices three at a time; one or two left over at the end are ignored.
                for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                    int a = idx[i], b = idx[i + 1], d = idx[i + 2];
                    // A triangle with an index outside the vertex list is skipped and the rest of
                    // the mesh is kept.
                    if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
                    if (!Finite(verts[a]) || !Finite(verts[b]) || !Finite(verts[d])) continue;
                    // The scale is baked into the vertices here, unlike for hulls. A scale change
                    // therefore needs a full rebuild of a triangle mesh.
                    tris->addTriangle(ToBt(verts[a] * s), ToBt(verts[b] * s), ToBt(verts[d] * s), false);
                }
                if (tris->getNumTriangles() == 0) break;
                auto shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true);
                // Moves ownership into the record; the triangle object itself stays where it is,
                // so the pointer held by the shape remains valid.
                r.triangles = std::move(tris);
                return shape;
            }
        }
        if (!r.loggedEmpty)
            Log::Error("MeshCollider on '{}' has no usable mesh data; it collides with nothing", name);
        r.loggedEmpty = true;
        return nullptr;
    }

    // ---- bodies ------------------------------------------------------------

    void RebuildBody(BodyRecord& b) {
        // Writes all settings of the Rigidbody and its compound into the Bullet body and adds it
        // to the world again. Sync calls it after the colliders are placed, because filter,
        // inertia and swept-test size come from the children.
        btRigidBody* body = b.body.get();
        // The collision filter is fixed when a body is added, so the body is taken out first and
        // added back at the end with the new one.
        if (b.inWorld) {
            world.removeRigidBody(body);
            b.inWorld = false;
        }
        Rigidbody* rb = b.rb;
        // Union over the children, as Bullet keeps one filter per body. With children on layers 3
        // and 5 the body meets whatever either layer meets, and QueueEvent checks the exact pair
        // later. Without children both stay 0 and the body collides with nothing.
        uint32_t group = 0, mask = 0;
        for (ColliderRecord* c : b.children) {
            group |= LayerMask(c->layer);
            mask |= owner.LayerCollisionMask(c->layer);
        }
        int flags = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (rb->IsKinematic()) {
            // Mass 0 makes Bullet mark the body static. The flags worked out in this function are
            // written afterwards and replace that mark with the kinematic one.
            body->setMassProps(0, btVector3(0, 0, 0));
            flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        } else {
            btVector3 inertia(1, 1, 1);
            if (!b.children.empty()) {
                b.compound->calculateLocalInertia(rb->Mass(), inertia);
            } else {
                // Without shapes there is nothing to compute inertia from, so a tenth of the mass
                // is used on each axis: mass 2 gives 0.2. The body can then still turn under
                // torque.
                inertia *= 0.1f * rb->Mass();
            }
            // Bullet takes zero inertia to mean that the body cannot turn about that axis, so a
            // tiny value replaces it. Written as a negated comparison, the test catches NaN as
            // well.
            for (int i = 0; i < 3; ++i)
                if (!(inertia[i] > 1e-9f)) inertia[i] = 1e-9f;
            body->setMassProps(rb->Mass(), inertia);
            flags &= ~btCollisionObject::CF_STATIC_OBJECT;
        }
        body->setCollisionFlags(flags);
        // With the flag set, adding the body to the world does not give it the world's gravity. It
        // has to be set before addRigidBody for that reason.
        body->setFlags(rb->UseGravity() ? (body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                                        : (body->getFlags() | BT_DISABLE_WORLD_GRAVITY));
        // Per-second drag turned into Bullet's per-second damping fraction.
        body->setDamping(1.0f - std::exp(-rb->Drag()), 1.0f - std::exp(-rb->AngularDrag()));
        // Takes the pose from the transform, so a move made since the last sync is included. The
        // version is stored just below, so that the next sync does not treat it as another move.
        body->setCenterOfMassTransform(FrameOf(rb->transform()));
        body->setInterpolationWorldTransform(body->getWorldTransform());
        b.seenVersion = rb->transform()->Version();
        // Fast small rolls would tunnel through thin blocks without a swept test.
        if (!b.children.empty() && !rb->IsKinematic()) {
            btVector3 mn, mx;
            b.compound->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 ext = (mx - mn) * 0.5f;
            // The thinnest half size sets the swept test. Half sizes (0.5, 0.1, 0.5) give a motion
            // threshold of 0.05 per step and a sweep sphere of 0.04, small enough to stay inside
            // the shape's bounds.
            float minHalf = std::max(0.0f, std::min({ext.x(), ext.y(), ext.z()}));
            body->setCcdMotionThreshold(minHalf * 0.5f);
            body->setCcdSweptSphereRadius(minHalf * 0.4f);
        }
        world.addRigidBody(body, static_cast<int>(group), static_cast<int>(mask));
        if (rb->IsKinematic()) {
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            // A rebuilt body starts awake with its sleep timer at zero, because its mass, shape or
            // settings may no longer suit the pose it slept in.
            body->forceActivationState(ACTIVE_TAG);
            body->setDeactivationTime(0);
        }
        // Clears gravity the body may still hold from when it was turned on; the flag alone just
        // stops new gravity from being set.
        if (!rb->UseGravity()) body->setGravity(btVector3(0, 0, 0));
        body->updateInertiaTensor();
        b.inWorld = true;
        b.dirty = false;
    }

    // ---- sync ----------------------------------------------------------------

    /// Brings Bullet up to date with the scene. With `readTransforms` false
    /// only new and edited records are handled (what queries need); moved
    /// transforms wait for the next step or SyncTransforms().
    void Sync(bool readTransforms) {
        // Queries call this often, so nothing to do must cost almost nothing. A full sync always
        // goes on, since moved transforms are not announced by a flag.
        if (!readTransforms && !anyDirty && !structureDirty && !matrixDirty) return;
        if (matrixDirty) {
            for (auto& c : colliders) c->placeDirty = true;
            for (auto& b : bodies) b->dirty = true;
            matrixDirty = false;
        }
        // Compared before the stored count is updated. A query's sync leaves the count alone, so
        // the next full sync still notices the new parents.
        const bool parentsChanged = Transform::ParentChanges() != seenParentChanges;
        if (readTransforms) seenParentChanges = Transform::ParentChanges();
        // Bodies first: a moved body's transform is the frame its children are posed in.
        if (readTransforms) {
            for (auto& bp : bodies) {
                BodyRecord& b = *bp;
                if (b.dirty || !b.inWorld) continue;  // rebuilt below, with its pose
                uint64_t v = b.rb->transform()->Version();
                // Cheap test first: an unchanged version means the transform has not been written
                // since it was last read.
                if (v == b.seenVersion) continue;
                b.seenVersion = v;
                btTransform t = FrameOf(b.rb->transform());
                // The version may rise without the pose really changing. Setting the pose anyway
                // would wake a sleeping body for nothing.
                if (!PoseDiffers(t, b.body->getWorldTransform())) continue;
                b.body->setCenterOfMassTransform(t);
                // A kinematic body set to a pose is placed there, not swept:
                // without this Bullet would give it the velocity of the jump.
                b.body->setInterpolationWorldTransform(t);
                if (b.Dynamic()) b.body->activate(true);
                // The world was told not to refresh all boxes each step, so a body moved by hand
                // needs its box updated here, or queries and contact search would look for it at
                // its old place.
                world.updateSingleAabb(b.body.get());
            }
        }
        for (size_t i = 0; i < colliders.size(); ++i) {
            ColliderRecord& r = *colliders[i];
            GameObject* go = r.collider->gameObject();
            bool replace = r.placeDirty || r.shapeDirty;
            int layer = go->Layer();
            // Layer and trigger state are compared with the stored copies here. Both decide how
            // the collider is filtered or placed, so a change to either means placing it anew.
            if (layer != r.layer) {
                r.layer = layer;
                replace = true;
            }
            if (r.trigger != r.collider->IsTrigger()) {
                r.trigger = r.collider->IsTrigger();
                replace = true;
            }
            uint64_t v = r.collider->transform()->Version();
            bool moved = v != r.seenVersion;
            if (!replace && !structureDirty && !(readTransforms && moved)) continue;
            // A moving body's colliders move every step; the body they belong
            // to changes only with bodies coming or going or a new parent.
            BodyRecord* body = replace || structureDirty || parentsChanged ? ResolveBody(r.collider) : r.body;
            if (body != r.body) replace = true;
            // A move seen by a query's sync is normally left marked as unseen, so the next full
            // sync still handles it. When the collider is placed anew its pose is read right away
            // and the version can be taken over.
            if ((moved && readTransforms) || replace) r.seenVersion = v;
            btTransform pose;
            Vector3 scale;
            bool forcePose = false;
            ComputePose(r, r.trigger ? nullptr : body, pose, scale);
            // For a child this is the scale measured in the body's frame, so it also catches a
            // change of scale on the body or on an object between the two.
            if (r.shape && ScaleDiffers(scale, r.shapeScale)) {
                if (r.shape->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE && !r.shapeDirty) {
                    // A hull keeps unscaled points, so new scaling is enough. Boxes, spheres and
                    // triangle meshes have their size built in and take the other branch.
                    r.shape->setLocalScaling(ToBt(glm::max(glm::abs(scale), Vector3(kMinExtent))));
                    r.shapeScale = scale;
                    // The pose may be the same as before while the bounds have grown or shrunk, so
                    // the update below must run regardless to refresh the box.
                    forcePose = true;
                } else {
                    r.shapeDirty = true;
                }
            }
            if (r.shapeDirty) {
                // Must come before the new shape is assigned, because the assignment frees the old
                // one that the compound or the world still points to.
                Unplace(r);
                r.shape = BuildShape(r, scale, body != nullptr && !r.trigger);
                r.shapeScale = scale;
                r.shapeDirty = false;
                replace = true;
            }
            if (replace) {
                // Does nothing harmful when the shape branch has already taken the record out. It
                // is needed when just the body, layer or trigger state changed.
                Unplace(r);
                Place(r, body);
                r.placeDirty = false;
                continue;
            }
            // A child that rides along with its body gets a new version each time the body moves,
            // yet its pose relative to the body stays the same. It ends here without touching the
            // compound or waking the body.
            if (!r.shape || (!forcePose && !PoseDiffers(pose, r.pose))) continue;
            r.pose = pose;
            if (r.childIndex >= 0) {
                // The last argument makes the compound refresh its own bounds with the child's new
                // pose and scaling.
                r.body->compound->updateChildTransform(r.childIndex, pose, true);
                if (r.body->Dynamic()) r.body->body->activate(true);
            } else if (r.inWorld) {
                if (!r.body) WakeAround(r.object.get());  // what rested on it, where it was
                r.object->setWorldTransform(pose);
                r.object->setInterpolationWorldTransform(pose);
                world.updateSingleAabb(r.object.get());
                if (!r.body) WakeAround(r.object.get());  // and what it now reaches
            }
        }
        structureDirty = false;
        // Runs after the collider loop, since Place and Unplace mark bodies dirty there.
        // Rebuilding earlier would use an old set of children and then be needed again.
        for (auto& bp : bodies) {
            BodyRecord& b = *bp;
            if (b.dirty) RebuildBody(b);
            // Impulses come after the rebuild, because the velocity they produce depends on the
            // mass and inertia set there. A body added and pushed in the same frame thus gets the
            // right speed.
            if (b.Dynamic() && (!b.impulse.isZero() || !b.torqueImpulse.isZero())) {
                b.body->activate(true);
                b.body->applyCentralImpulse(b.impulse);
                b.body->applyTorqueImpulse(b.torqueImpulse);
            }
            // Cleared for kinematic bodies as well, so an impulse given before a body became
            // kinematic is dropped and does not strike when it turns dynamic again.
            b.impulse.setZero();
            b.torqueImpulse.setZero();
        }
        anyDirty = false;
    }

    // ---- step ----------------------------------------------------------------

    void Step(float dt) {
        // One fixed step in strict order: take over the scene, apply the gathered forces,
        // simulate, write poses back, find new touches, then tell the behaviours. Callbacks come
        // last, so they see the positions the step ended with.
        Sync(true);
        for (auto& bp : bodies) {
            BodyRecord& b = *bp;
            // Taken after the sync, so impulses applied there are already part of it; this step's
            // forces and gravity are not.
            b.preStepVelocity = b.body->getLinearVelocity();
            if (b.Dynamic() && (!b.force.isZero() || !b.torque.isZero())) {
                b.body->activate(true);
                b.body->applyCentralForce(b.force);
                b.body->applyTorque(b.torque);
            }
            b.force.setZero();
            b.torque.setZero();
        }
        inStep = true;
        // Zero substeps makes Bullet advance by exactly dt in one go. Physics already splits time
        // into fixed steps, so Bullet's own accumulator must stay out of it.
        world.stepSimulation(dt, 0, dt);
        inStep = false;
        WriteBack();
        CollectContacts();
        Deliver();
    }

    void WriteBack() {
        for (auto& bp : bodies) {
            BodyRecord& b = *bp;
            // Sleeping bodies have not moved, so their transforms are left alone and their
            // versions do not rise.
            if (!b.inWorld || !b.Dynamic() || !b.body->isActive()) continue;
            const btTransform& t = b.body->getWorldTransform();
            Transform* tr = b.rb->transform();
            tr->SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
            // Marks the write as our own. Without it the next sync would take the simulated pose
            // for a move made by the game.
            b.seenVersion = tr->Version();
        }
    }

    /// The collider a query's contact is with: the side that is not the query object.
    ColliderRecord* QueriedCollider(const btCollisionObjectWrapper* w0, int i0, const btCollisionObjectWrapper* w1,
                                    int i1) const {
        // Bullet may pass the two objects in either order, so the query's side is recognised by
        // address and the child index is taken from the other side.
        const bool queryFirst = w0->getCollisionObject() == &queryObject;
        return ColliderFor(queryFirst ? w1->getCollisionObject() : w0->getCollisionObject(), queryFirst ? i1 : i0);
    }

    ColliderRecord* ColliderFor(const btCollisionObject* o, int index) const {
        auto* owner = static_cast<detail::Owner*>(o->getUserPointer());
        if (!owner) return nullptr;
        // A standalone collider is its own record. The index is ignored here, since for a triangle
        // mesh it names a triangle and not a child.
        if (!owner->isBody) return static_cast<ColliderRecord*>(owner);
        auto* b = static_cast<BodyRecord*>(owner);
        // The range check covers -1, which stands for no child, and results in null, which the
        // callers must handle.
        if (index >= 0 && index < static_cast<int>(b->children.size())) return b->children[index];
        return nullptr;
    }

    void CollectContacts() {
        points.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int k = m->getNumContacts();
            for (int j = 0; j < k; ++j) {
                const btManifoldPoint& p = m->getContactPoint(j);
                ColliderRecord* a = ColliderFor(m->getBody0(), p.m_index0);
                ColliderRecord* b = ColliderFor(m->getBody1(), p.m_index1);
                // Drops contacts without a record on either side and contacts of a collider with
                // itself.
                if (!a || !b || a == b) continue;
                if (a->body && a->body == b->body) continue;  // a body's own trigger inside it
                btVector3 point = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
                btVector3 normal = p.m_normalWorldOnB;  // points from body1 towards body0
                // Puts the smaller id first, so one pair has one key. The normal is turned along
                // with the swap to keep pointing from b towards a.
                if (a->id > b->id) {
                    std::swap(a, b);
                    normal = -normal;
                }
                points.push_back({a, b, p.getDistance(), point, normal});
            }
        }
        // Brings all points of a pair together with the smallest distance, that is the deepest, in
        // front. It also orders the pairs by id, which is what makes nextTouching come out sorted.
        std::sort(points.begin(), points.end(), [](const ContactPoint& x, const ContactPoint& y) {
            if (x.a->id != y.a->id) return x.a->id < y.a->id;
            if (x.b->id != y.b->id) return x.b->id < y.b->id;
            return x.distance < y.distance;
        });
        nextTouching.clear();
        for (size_t i = 0; i < points.size();) {
            const ContactPoint& first = points[i];  // the deepest point of this pair
            Pair key{first.a->id, first.b->id};
            size_t j = i;
            while (j < points.size() && points[j].a == first.a && points[j].b == first.b) ++j;
            // Looks in last step's list, which stays untouched until the swap at the end.
            bool was = std::binary_search(touching.begin(), touching.end(), key);
            bool close = first.distance <= kTouchSlop;
            // Starting a touch takes a distance of at most 0.005, keeping one takes just a
            // remaining contact point. Distances of 0.003, 0.015 and 0.003 in three steps give one
            // event, as long as Bullet holds the point at 0.015.
            if (was || close) nextTouching.push_back(key);
            // A pair is reported when it begins to touch and not again while it lasts.
            if (!was && close) QueueEvent(first);
            i = j;
        }
        touching.swap(nextTouching);
    }

    void QueueEvent(const ContactPoint& p) {
        ColliderRecord* a = p.a;
        ColliderRecord* b = p.b;
        // Compound children share one broadphase filter; the matrix decides per collider.
        if (!owner.GetLayerCollision(a->layer, b->layer)) return;
        Event e;
        e.a = Ref<Collider>(a->collider);
        e.b = Ref<Collider>(b->collider);
        e.trigger = a->trigger || b->trigger;
        e.point = FromBt(p.point);
        // A normal of nearly zero length cannot be normalised, so straight up is reported instead.
        e.normal = FromBt(p.normal.fuzzyZero() ? btVector3(0, 1, 0) : p.normal.normalized());
        if (e.trigger) {
            // A trigger riding on a body has its body set too, so it passes this test even though
            // it is not in the compound.
            if (!a->body && !b->body) return;  // two static colliders never meet
        } else {
            bool dynA = a->body && a->body->Dynamic();
            bool dynB = b->body && b->body->Dynamic();
            if (!dynA && !dynB) return;  // kinematic and static shapes pass through each other
        }
        // Linear velocity of the whole body; spin at the contact point is not included. A collider
        // without a body counts as standing still.
        btVector3 va = a->body ? a->body->preStepVelocity : btVector3(0, 0, 0);
        btVector3 vb = b->body ? b->body->preStepVelocity : btVector3(0, 0, 0);
        e.relativeVelocity = FromBt(va - vb);
        events.push_back(std::move(e));
    }

    // ---- notices ---------------------------------------------------------------

    void Deliver() {
        // Callbacks may disable, destroy or add colliders: everything is read
        // again through weak handles before each call.
        for (size_t i = 0; i < events.size(); ++i) {
            Event& e = events[i];
            // Both sides hear of the contact, `a` first. The sign turns the shared normal and
            // velocity round for `b`.
            DeliverSide(e, e.a, e.b, 1.0f);
            DeliverSide(e, e.b, e.a, -1.0f);
        }
        events.clear();
    }

    static bool Live(const Ref<Collider>& c) {
        Collider* p = c.Get();
        // A parked or removed collider has no record and so does not count as live, even if the
        // component still exists. DeliverSide reads the record after this check.
        return p && !p->IsDestroying() && p->record_;
    }

    void GatherReceivers(GameObject* go) {
        // Collects weak handles before any call is made, because a callback may add or remove
        // components while the list is being walked.
        for (auto& comp : go->Components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get())) receivers.push_back(Ref<Behaviour>(b));
    }

    void DeliverSide(const Event& e, const Ref<Collider>& self, const Ref<Collider>& other, float sign) {
        if (!Live(self) || !Live(other)) return;
        Collider* me = self.Get();
        receivers.clear();
        GatherReceivers(me->gameObject());
        // Behaviours on the body's object hear of contacts of colliders further down. When both
        // sit on the same object, the test keeps them from being told twice.
        if (BodyRecord* b = me->record_->body)
            if (b->rb->gameObject() != me->gameObject()) GatherReceivers(b->rb->gameObject());
        Collision collision;
        if (!e.trigger) {
            collision.collider = other;
            Collider* o = other.Get();
            collision.rigidbody = Ref<Rigidbody>(o->record_->body ? o->record_->body->rb : nullptr);
            collision.point = e.point;
            // Seen from the receiver: the normal points from the other collider towards it, and
            // the velocity is its own minus the other's.
            collision.normal = e.normal * sign;
            collision.relativeVelocity = e.relativeVelocity * sign;
        }
        for (size_t i = 0; i < receivers.size(); ++i) {
            Behaviour* r = receivers[i].Get();
            // Disabled behaviours still hear of contacts (they may re-enable
            // themselves); destroyed ones and inactive objects do not.
            if (!r || r->IsDestroying() || !r->gameObject() || !r->gameObject()->ActiveInHierarchy())
                continue;
            // Checked again before each call, since the previous receiver may have disabled or
            // destroyed one of the two; the remaining receivers are then not told.
            if (!Live(other) || !Live(self)) return;
            // A standard exception thrown by one behaviour is logged, and the rest still get their
            // call.
            try {
                if (e.trigger)
                    r->OnTriggerEnter(other.Get());
                else
                    r->OnCollisionEnter(collision);
            } catch (const std::exception& ex) {
                Log::Error("{} failed: {}", e.trigger ? "OnTriggerEnter" : "OnCollisionEnter", ex.what());
            }
        }
    }
};

// ---------------------------------------------------------------------------

PhysicsWorld* PhysicsWorld::current_ = nullptr;

PhysicsWorld::PhysicsWorld() {
    // Fills the layer matrix before Impl exists; the function skips the dirty mark in that case.
    ApplyDefaultLayerCollisions();
    impl_ = std::make_unique<Impl>(*this);
    if (current_) Log::Error("A second physics world was created; the first one is replaced");
    current_ = this;
}

PhysicsWorld::~PhysicsWorld() {
    Shutdown();
    // A newer world may have taken over as the current one, and then it must stay.
    if (current_ == this) current_ = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
    return current_;
}

void PhysicsWorld::Shutdown() {
    // Makes a second call harmless, such as the destructor's after an explicit shutdown.
    if (!impl_) return;
    // The components outlive the world at shutdown: cut their links first so
    // their own teardown finds nothing to unregister.
    for (auto& c : impl_->colliders) c->collider->record_ = nullptr;
    for (auto& c : impl_->parked) c->collider->parked_ = nullptr;
    for (auto& b : impl_->bodies) b->rb->record_ = nullptr;
    impl_.reset();
}

void PhysicsWorld::Physics(float deltaTime) {
    // The negated comparison turns away NaN as well as zero and negative times; one bad value
    // added to the accumulator would stay there.
    if (!impl_ || !(deltaTime > 0) || !std::isfinite(deltaTime)) return;
    accumulator_ += deltaTime;
    int steps = 0;
    // A small tolerance so a frame of exactly one step does not lose it to rounding.
    while (accumulator_ + fixedTimeStep_ * 1e-4f >= fixedTimeStep_) {
        // Time beyond the step limit is dropped, so a slow frame does not cause even more steps in
        // the next. With a step of 0.02 and a limit of 3, a frame of 0.1 runs three steps and
        // discards the remaining 0.04.
        if (steps == maxStepsPerFrame_) {
            accumulator_ = 0;
            break;
        }
        accumulator_ -= fixedTimeStep_;
        impl_->Step(fixedTimeStep_);
        ++stepCount_;
        ++steps;
        if (!impl_) return;  // a callback shut the world down
    }
    // The tolerance can start a step slightly early and leave a tiny negative rest, which is set
    // to zero here.
    if (accumulator_ < 0) accumulator_ = 0;
}

// ---- layers -------------------------------------------------------------------

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= Layers::Count || b < 0 || b >= Layers::Count) {
        Log::Error("Layer collision {}-{} refused: layers are 0..31", a, b);
        return;
    }
    if (collide) {
        // Both rows are changed, so the matrix stays symmetric. GetLayerCollision reads just one
        // row and relies on that.
        layerMatrix_[a] |= LayerMask(b);
        layerMatrix_[b] |= LayerMask(a);
    } else {
        layerMatrix_[a] &= ~LayerMask(b);
        layerMatrix_[b] &= ~LayerMask(a);
    }
    // Existing objects keep their old filter until the next sync rebuilds them.
    if (impl_) impl_->matrixDirty = true;
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (a < 0 || a >= Layers::Count || b < 0 || b >= Layers::Count) return false;
    return (layerMatrix_[a] & LayerMask(b)) != 0;
}

uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
    return layer >= 0 && layer < Layers::Count ? layerMatrix_[layer] : 0u;
}

void PhysicsWorld::ApplyDefaultLayerCollisions() {
    // Starts with all layers meeting each other and then takes pairs out; the first loop leaves
    // the UI layer meeting only itself.
    for (auto& row : layerMatrix_) row = kAllLayers;
    for (int l = 0; l < Layers::Count; ++l)
        if (l != Layers::UI) {
            layerMatrix_[l] &= ~LayerMask(Layers::UI);
            layerMatrix_[Layers::UI] &= ~LayerMask(l);
        }
    auto off = [this](int a, int b) {
        layerMatrix_[a] &= ~LayerMask(b);
        layerMatrix_[b] &= ~LayerMask(a);
    };
    off(Layers::Shovel, Layers::NormalRoll);
    off(Layers::Shovel, Layers::EndRoll);
    // Leaves NormalRollBlock meeting just the two roll layers. The loop covers the block layer
    // itself too, so blocks do not meet one another.
    for (int l = 0; l < Layers::Count; ++l)
        if (l != Layers::NormalRoll && l != Layers::EndRoll) off(Layers::NormalRollBlock, l);
    if (impl_) impl_->matrixDirty = true;
}

// ---- registration ---------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider* c) {
    // Registering a collider twice does nothing. The record is not placed here; that waits for the
    // next sync, when its transform and body can be read.
    if (!impl_ || !c || c->record_) return;
    if (impl_->inStep) {
        Log::Error("A collider was added during the physics step; ignored");
        return;
    }
    std::unique_ptr<ColliderRecord> r;
    if (ColliderRecord* kept = c->parked_) {
        // Back from the parked list with its shape; placed anew at the next sync.
        auto& p = impl_->parked;
        size_t i = kept->index;
        // Takes the record out by moving the last one into its slot, whose stored index must
        // follow.
        r = std::move(p[i]);
        if (i != p.size() - 1) {
            p[i] = std::move(p.back());
            p[i]->index = i;
        }
        p.pop_back();
        c->parked_ = nullptr;
        // Just the placement is renewed. If the collider was edited while parked, shapeDirty is
        // already set and the next sync rebuilds the shape as well.
        r->placeDirty = true;
    } else {
        r = std::make_unique<ColliderRecord>();
    }
    r->collider = c;
    r->id = impl_->nextColliderId++;
    r->index = impl_->colliders.size();
    r->layer = c->gameObject()->Layer();
    r->trigger = c->IsTrigger();
    c->record_ = r.get();
    impl_->colliders.push_back(std::move(r));
    impl_->anyDirty = true;
}

namespace {
/// Takes entry `i` out of `v` (the last one fills its place) and returns it.
std::unique_ptr<ColliderRecord> TakeRecord(std::vector<std::unique_ptr<ColliderRecord>>& v, size_t i) {
    // Constant-time removal that does not keep the order. The stored index of the record that
    // moved is corrected, so `i` must be the current index of the wanted entry.
    std::unique_ptr<ColliderRecord> r = std::move(v[i]);
    if (i != v.size() - 1) {
        v[i] = std::move(v.back());
        v[i]->index = i;
    }
    v.pop_back();
    return r;
}
}  // namespace

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (!impl_ || !c) return;
    if (ColliderRecord* kept = c->parked_) {
        c->parked_ = nullptr;
        TakeRecord(impl_->parked, kept->index);  // freed here
    }
    if (!c->record_) return;
    ColliderRecord* r = c->record_;
    // The body's lists and the world hold bare pointers to the record or its object, so it must
    // leave them before it is freed.
    impl_->Unplace(*r);
    c->record_ = nullptr;
    TakeRecord(impl_->colliders, r->index);  // freed here
}

// Takes a collider out of the world but keeps its record and built shape, so that AddCollider can
// bring it back without building the shape again.
void PhysicsWorld::ParkCollider(Collider* c) {
    if (!impl_ || !c || !c->record_) return;
    ColliderRecord* r = c->record_;
    impl_->Unplace(*r);
    c->record_ = nullptr;
    std::unique_ptr<ColliderRecord> owned = TakeRecord(impl_->colliders, r->index);
    // From here on the index refers to the parked list. The record itself did not move in memory,
    // so `r` is still valid.
    r->index = impl_->parked.size();
    impl_->parked.push_back(std::move(owned));
    c->parked_ = r;
}

void PhysicsWorld::ColliderChanged(Collider* c) {
    if (!impl_ || !c) return;
    // An edit to a parked collider is noted on its record and takes effect once it is registered
    // again.
    ColliderRecord* r = c->record_ ? c->record_ : c->parked_;
    if (!r) return;
    r->shapeDirty = true;
    if (c->record_) impl_->anyDirty = true;
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
    if (!impl_ || !rb || rb->record_) return;
    std::unique_ptr<BodyRecord> b;
    if (!impl_->spareBodies.empty()) {
        b = std::move(impl_->spareBodies.back());
        impl_->spareBodies.pop_back();
        // As new, but with the lists' room.
        std::vector<ColliderRecord*> children = std::move(b->children), triggers = std::move(b->triggers);
        *b = BodyRecord{};
        b->children = std::move(children);
        b->triggers = std::move(triggers);
    } else {
        b = std::make_unique<BodyRecord>();
        b->children.reserve(4);  // a thrown roll has two colliders
    }
    b->isBody = true;
    b->rb = rb;
    b->index = impl_->bodies.size();
    b->compound = std::make_unique<btCompoundShape>();
    // There is no motion state; WriteBack copies the poses instead. The inertia is a placeholder
    // until RebuildBody works out the real one.
    btRigidBody::btRigidBodyConstructionInfo info(rb->Mass(), nullptr, b->compound.get(), btVector3(1, 1, 1));
    info.m_friction = kFriction;
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(static_cast<detail::Owner*>(b.get()));
    // Restores the velocities RemoveBody saved, so a dynamic body that is removed and added again
    // goes on moving as before.
    b->body->setLinearVelocity(ToBt(rb->velocity_));
    b->body->setAngularVelocity(ToBt(rb->angularVelocity_));
    b->body->setCenterOfMassTransform(FrameOf(rb->transform()));
    rb->record_ = b.get();
    impl_->bodies.push_back(std::move(b));
    impl_->anyDirty = true;
    // Colliders that are already registered may now belong to this body, so the next sync looks up
    // the body of each one again.
    impl_->structureDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    if (!impl_ || !rb || !rb->record_) return;
    BodyRecord* b = rb->record_;
    // Saved in the component, because the Bullet body is destroyed below. While there is no
    // record, the velocity getters read these copies.
    rb->velocity_ = FromBt(b->body->getLinearVelocity());
    rb->angularVelocity_ = FromBt(b->body->getAngularVelocity());
    // Its colliders fall back to static (or to a body further up) at the next sync.
    while (!b->children.empty()) {
        // Unplace shortens the list by one each time, which is what ends the loop. Marking the
        // record makes the next sync place it without this body.
        ColliderRecord* c = b->children.back();
        impl_->Unplace(*c);
        c->placeDirty = true;
    }
    while (!b->triggers.empty()) {
        ColliderRecord* c = b->triggers.back();
        impl_->Unplace(*c);
        c->placeDirty = true;
    }
    if (b->inWorld) impl_->world.removeRigidBody(b->body.get());
    rb->record_ = nullptr;
    auto& v = impl_->bodies;
    size_t i = b->index;
    if (i != v.size() - 1) {
        // Moves the leaving record to the end so that it can be popped; the one that took its slot
        // gets the new index.
        std::swap(v[i], v.back());
        v[i]->index = i;
    }
    std::unique_ptr<BodyRecord> spare = std::move(v.back());
    v.pop_back();
    // The rigid body goes before the compound, since it holds a bare pointer to that shape.
    spare->body.reset();
    spare->compound.reset();
    spare->rb = nullptr;
    if (!impl_->tearingDown) impl_->spareBodies.push_back(std::move(spare));
    impl_->anyDirty = true;
    impl_->structureDirty = true;
}

void PhysicsWorld::BodyChanged(Rigidbody* rb) {
    if (!impl_ || !rb || !rb->record_) return;
    rb->record_->dirty = true;
    impl_->anyDirty = true;
}

// ---- body state -------------------------------------------------------------------

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody* rb) const {
    // Without a record the component's stored velocity is returned, for instance the one saved by
    // RemoveBody.
    return rb->record_ ? FromBt(rb->record_->body->getLinearVelocity()) : rb->velocity_;
}

void PhysicsWorld::SetBodyVelocity(Rigidbody* rb, Vector3 v) {
    // Kinematic bodies ignore the call, as does a body that is not registered.
    if (!rb->record_ || rb->IsKinematic()) return;
    rb->record_->body->setLinearVelocity(ToBt(v));
    rb->record_->body->activate(true);
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody* rb) const {
    return rb->record_ ? FromBt(rb->record_->body->getAngularVelocity()) : rb->angularVelocity_;
}

void PhysicsWorld::SetBodyAngularVelocity(Rigidbody* rb, Vector3 w) {
    if (!rb->record_ || rb->IsKinematic()) return;
    rb->record_->body->setAngularVelocity(ToBt(w));
    rb->record_->body->activate(true);
}

void PhysicsWorld::AddBodyForce(Rigidbody* rb, Vector3 f, ForceMode mode) {
    BodyRecord* b = rb->record_;
    if (!b || rb->IsKinematic()) return;
    // Impulses wait for the next sync, when the body's mass and shape are final
    // (a body added this frame has not been built yet).
    switch (mode) {
        case ForceMode::Force:
            b->force += ToBt(f);
            break;
        case ForceMode::Acceleration:
            // Force is mass times acceleration: 10 on a body of mass 2 is added as 20.
            // VelocityChange below uses the same product as an impulse.
            b->force += ToBt(f * rb->Mass());
            break;
        case ForceMode::Impulse:
            b->impulse += ToBt(f);
            break;
        case ForceMode::VelocityChange:
            b->impulse += ToBt(f * rb->Mass());
            break;
    }
    // Makes a query's sync run, which then applies the waiting impulses too.
    impl_->anyDirty = true;
}

void PhysicsWorld::AddBodyTorque(Rigidbody* rb, Vector3 t, ForceMode mode) {
    // Works as AddBodyForce does, with its own two sums: `torque` is used up by the next step,
    // `torqueImpulse` by the next sync.
    BodyRecord* b = rb->record_;
    if (!b || rb->IsKinematic()) return;
    switch (mode) {
        case ForceMode::Force:
            b->torque += ToBt(t);
            break;
        case ForceMode::Acceleration:
            b->torque += ToBt(t * rb->Mass());
            break;
        case ForceMode::Impulse:
            b->torqueImpulse += ToBt(t);
            break;
        case ForceMode::VelocityChange:
            b->torqueImpulse += ToBt(t * rb->Mass());
            break;
    }
    impl_->anyDirty = true;
}

bool PhysicsWorld::BodySleeping(const Rigidbody* rb) const {
    // A body that is not registered is reported as sleeping.
    return !rb->record_ || !rb->record_->body->isActive();
}

void PhysicsWorld::WakeBody(Rigidbody* rb) {
    if (rb->record_) rb->record_->body->activate(true);
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider* c) const {
    // The link is made when Sync places the collider, so a collider added since the last sync
    // still has no body here.
    return c && c->record_ && c->record_->body ? c->record_->body->rb : nullptr;
}

int PhysicsWorld::ColliderCount() const {
    return impl_ ? static_cast<int>(impl_->colliders.size()) : 0;
}
int PhysicsWorld::ParkedColliderCount() const {
    return impl_ ? static_cast<int>(impl_->parked.size()) : 0;
}

int PhysicsWorld::HullPointCount(const Collider* c) {
    if (!impl_ || !c || !c->record_) return 0;
    // Builds the shape first if the collider is new or was edited.
    impl_->Sync(false);
    const btCollisionShape* shape = c->record_->shape.get();
    if (!shape || shape->getShapeType() != CONVEX_HULL_SHAPE_PROXYTYPE) return 0;
    return static_cast<const btConvexHullShape*>(shape)->getNumPoints();
}

void PhysicsWorld::SetShareTwinTests(bool share) {
    if (impl_) impl_->dispatcher.SetSharing(share);
}

bool PhysicsWorld::ShareTwinTests() const {
    return impl_ && impl_->dispatcher.Sharing();
}

uint64_t PhysicsWorld::SharedTwinTests() const {
    return impl_ ? impl_->dispatcher.SharedTests() : 0;
}

int PhysicsWorld::BodyCount() const {
    return impl_ ? static_cast<int>(impl_->bodies.size()) : 0;
}

void PhysicsWorld::SyncTransforms() {
    // Does nothing during a step, because Bullet's lists must not change while it works on them.
    if (impl_ && !impl_->inStep) impl_->Sync(true);
}

// ---- queries --------------------------------------------------------------------

namespace {

// Shared by the queries. Whole objects are checked first, to skip what cannot match, and then the
// single collider that was hit.
struct QueryFilter {
    uint32_t mask;
    bool hitTriggers;
    // The query's own object, which must not be reported as a hit; null when the query uses none.
    const btCollisionObject* self = nullptr;

    bool Accepts(const ColliderRecord* r) const {
        return r && (LayerMask(r->layer) & mask) && (hitTriggers || !r->trigger);
    }
    bool AcceptsObject(const btCollisionObject* o) const {
        if (o == self) return false;
        auto* owner = static_cast<detail::Owner*>(o->getUserPointer());
        if (!owner) return false;
        // A standalone collider gets its final answer here. A body passes if at least one child
        // matches, so the caller must still check the child it hits.
        if (!owner->isBody) return Accepts(static_cast<const ColliderRecord*>(owner));
        // Children are checked one by one when hit.
        for (const ColliderRecord* c : static_cast<const BodyRecord*>(owner)->children)
            if (Accepts(c)) return true;
        return false;
    }
};

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction triggers) {
    if (!impl_ || impl_->inStep || !Finite(origin) || !Finite(direction) || !(maxDistance > 0)) return false;
    float len = glm::length(direction);
    if (!(len > 1e-12f)) return false;
    // New and edited colliders are included, but a plain transform move is not seen until the next
    // step or SyncTransforms.
    impl_->Sync(false);
    Vector3 dir = direction / len;
    float dist = std::min(maxDistance, kMaxRayLength);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);

    struct Callback : btCollisionWorld::RayResultCallback {
        const Impl* impl;
        QueryFilter filter;
        ColliderRecord* best = nullptr;
        btVector3 normal{0, 1, 0};
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return filter.AcceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& rr, bool normalInWorldSpace) override {
            // For a compound Bullet reports the child index in the triangle field, which
            // ColliderFor expects. Without shape info -1 is passed, which still suits a standalone
            // collider.
            int index = rr.m_localShapeInfo ? rr.m_localShapeInfo->m_triangleIndex : -1;
            ColliderRecord* r = impl->ColliderFor(rr.m_collisionObject, index);
            // Returning the unchanged fraction rejects the hit and leaves the ray at its present
            // length. A refused child therefore does not hide an accepted collider behind it.
            if (!filter.Accepts(r) || rr.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
            // Shortens the ray for the rest of the test, so what remains at the end is the nearest
            // accepted hit.
            m_closestHitFraction = rr.m_hitFraction;
            m_collisionObject = rr.m_collisionObject;
            best = r;
            normal = normalInWorldSpace
                         ? rr.m_hitNormalLocal
                         : rr.m_collisionObject->getWorldTransform().getBasis() * rr.m_hitNormalLocal;
            return rr.m_hitFraction;
        }
    } cb;
    cb.impl = impl_.get();
    cb.filter = {layerMask, triggers == QueryTriggerInteraction::Collide ||
                                (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_)};
    impl_->world.rayTest(from, to, cb);
    if (!cb.best) return false;
    Collider* c = cb.best->collider;
    hit.collider = c;
    // The fraction is relative to the shortened ray, so it is multiplied by `dist` and not by
    // maxDistance: 0.25 on a ray of 40 is a distance of 10.
    hit.distance = cb.m_closestHitFraction * dist;
    hit.point = origin + dir * hit.distance;
    hit.normal = FromBt(cb.normal.fuzzyZero() ? btVector3(0, 1, 0) : cb.normal.normalized());
    hit.rigidbody = cb.best->body ? cb.best->body->rb : nullptr;
    hit.transform = c->transform();
    return true;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

// Fills `results` with the colliders the sphere touches and returns how many. The order is the one
// Bullet reports, not by distance, and whatever exceeds the capacity is left out.
int PhysicsWorld::OverlapSphereNonAlloc(Vector3 center, float radius, Collider** results, int capacity,
                                        uint32_t layerMask, QueryTriggerInteraction triggers) {
    if (!impl_ || impl_->inStep || !results || capacity <= 0 || !Finite(center) || !(radius > 0) ||
        !std::isfinite(radius))
        return 0;
    impl_->Sync(false);
    // The sphere and its object are shared by the queries, so radius and position are set anew
    // before each use.
    impl_->querySphere.setUnscaledRadius(radius);
    impl_->queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));

    struct Callback : btCollisionWorld::ContactResultCallback {
        const Impl* impl;
        QueryFilter filter;
        Collider** out;
        int capacity;
        int count = 0;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return count < capacity &&
                   filter.AcceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            // Bullet also reports points that are merely near. A positive distance is a gap, so it
            // does not count as overlap.
            if (cp.getDistance() > 0 || count >= capacity) return 0;
            ColliderRecord* r = impl->QueriedCollider(w0, i0, w1, i1);
            if (!filter.Accepts(r)) return 0;
            // One collider can give several contact points, such as one per triangle of a mesh,
            // and must be listed once.
            for (int i = 0; i < count; ++i)
                if (out[i] == r->collider) return 0;
            out[count++] = r->collider;
            return 0;
        }
    } cb;
    cb.impl = impl_.get();
    cb.filter = {layerMask,
                 triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_),
                 &impl_->queryObject};
    cb.out = results;
    cb.capacity = capacity;
    impl_->dispatcher.OpenPass();
    impl_->world.contactTest(&impl_->queryObject, cb);
    impl_->dispatcher.ClosePass();
    return cb.count;
}

bool PhysicsWorld::SphereTouches(const Collider* collider, Vector3 center, float radius) {
    if (!impl_ || impl_->inStep || !collider || !Finite(center) || !(radius > 0) || !std::isfinite(radius))
        return false;
    impl_->Sync(false);
    const ColliderRecord* target = collider->record_;
    if (!target) return false;
    btCollisionObject* object = target->body ? target->body->body.get() : target->object.get();
    if (!object || !(target->body ? target->body->inWorld : target->inWorld)) return false;
    impl_->querySphere.setUnscaledRadius(radius);
    impl_->queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));

    // The same pair test the sphere overlap runs for each object it meets,
    // so the two always agree.
    struct Callback : btCollisionWorld::ContactResultCallback {
        const Impl* impl;
        const ColliderRecord* target;
        bool touches = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            if (touches || cp.getDistance() > 0) return 0;
            // The test runs against the body's whole compound, so contacts of sibling colliders
            // arrive here as well and must not count.
            touches = impl->QueriedCollider(w0, i0, w1, i1) == target;
            return 0;
        }
    } cb;
    cb.impl = impl_.get();
    cb.target = target;
    impl_->dispatcher.OpenPass();
    impl_->world.contactPairTest(&impl_->queryObject, object, cb);
    impl_->dispatcher.ClosePass();
    return cb.touches;
}

// Compares bounding boxes, not exact shapes, so a collider can be listed although its surface lies
// outside the box. A box with equal min and max is allowed and tests a point.
int PhysicsWorld::OverlapBoundsNonAlloc(Vector3 min, Vector3 max, Collider** results, int capacity,
                                        uint32_t layerMask, QueryTriggerInteraction triggers) {
    if (!impl_ || impl_->inStep || !results || capacity <= 0 || !Finite(min) || !Finite(max) ||
        !(min.x <= max.x && min.y <= max.y && min.z <= max.z))
        return 0;
    impl_->Sync(false);
    struct Callback : btBroadphaseAabbCallback {
        QueryFilter filter;
        btVector3 min, max;
        Collider** out;
        int capacity;
        int count = 0;
        void Add(const ColliderRecord* r) {
            if (count < capacity && filter.Accepts(r)) out[count++] = r->collider;
        }
        bool process(const btBroadphaseProxy* proxy) override {
            // Checked on entry too, so a call made after the array is full adds nothing.
            if (count >= capacity) return false;
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            auto* owner = static_cast<const detail::Owner*>(o->getUserPointer());
            if (!owner) return true;
            // For a standalone collider the box test made by the broadphase is enough; just the
            // filter is left to check.
            if (!owner->isBody) {
                Add(static_cast<const ColliderRecord*>(owner));
                return true;
            }
            // A body's children one by one, each by its own bounds.
            for (const ColliderRecord* c : static_cast<const BodyRecord*>(owner)->children) {
                if (!filter.Accepts(c) || !c->shape) continue;
                btVector3 mn, mx;
                // The child's pose is relative to the body, so the body's transform is applied
                // first. Testing children singly matters because the compound's box can overlap
                // the query where none of them does.
                c->shape->getAabb(o->getWorldTransform() * c->pose, mn, mx);
                // Padded as Bullet pads the bounds it keeps for whole objects.
                const btVector3 slop(gContactBreakingThreshold, gContactBreakingThreshold,
                                     gContactBreakingThreshold);
                if (TestAabbAgainstAabb2(mn - slop, mx + slop, min, max)) Add(c);
            }
            return count < capacity;
        }
    } cb;
    cb.filter = {layerMask,
                 triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_),
                 nullptr};
    cb.min = ToBt(min);
    cb.max = ToBt(max);
    cb.out = results;
    cb.capacity = capacity;
    impl_->broadphase.aabbTest(cb.min, cb.max, cb);
    return cb.count;
}

}  // namespace engine
