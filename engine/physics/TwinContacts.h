// Twin colliders: a body whose compound holds two children that are the same
// hull at the same place (a thrown roll's outside and side colliders are
// built from one point list) would have Bullet run the same convex contact
// test twice against everything it meets, once per child. The two tests can
// only differ in which child they name, so the second child is given the
// contact points the first child's test produced in the same collision pass,
// in the same order, and keeps them in its own manifold: point lifetimes and
// warm-start impulses stay its own, and the solver sees exactly what it
// would have seen had both tests run.
//
// Only the pairs Bullet gives its general convex-convex test (hulls against
// boxes, spheres and hulls) take part, and a test is reused only when both
// sides are the same objects with bit-for-bit equal shapes and world poses,
// the same contact thresholds, within one pass. Anything else runs its test.
//
// Internal to the physics module: only PhysicsWorld.cpp includes this.
#pragma once

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>

namespace engine::detail {

struct TwinParts;

/// Bullet's default collision configuration, with room in its algorithm
/// pool for the twin-aware test and a way to its convex-convex test.
class TwinAwareConfiguration : public btDefaultCollisionConfiguration {
public:
    TwinAwareConfiguration();
    /// What builds Bullet's convex-convex test (a btConvexConvexAlgorithm::CreateFunc).
    btCollisionAlgorithmCreateFunc* ConvexConvex() const { return m_convexConvexCreateFunc; }
};

class TwinAwareDispatcher : public btCollisionDispatcher {
public:
    explicit TwinAwareDispatcher(TwinAwareConfiguration* config);
    ~TwinAwareDispatcher() override;

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& dispatchInfo,
                                   btDispatcher* dispatcher) override;

    /// On (the default): twins share one test. Off: from now on every child
    /// runs its own test, and pairs that start touching get Bullet's own
    /// algorithm.
    void SetSharing(bool share);
    bool Sharing() const;
    /// Child tests answered from a twin's since creation.
    uint64_t SharedTests() const;

    /// Brackets a contact query run outside the step (the world's own
    /// collision pass opens and closes itself): twins share tests only
    /// within one, while no shape or pose can change.
    void OpenPass();
    void ClosePass();

private:
    std::unique_ptr<TwinParts> parts_;
};

}  // namespace engine::detail
