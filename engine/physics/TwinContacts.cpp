#include "engine/physics/TwinContacts.h"

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace engine::detail {

namespace {

/// Contact points one test may hand on. Bullet's convex test adds one point
/// per call; a test that adds more than this is simply not shared.
constexpr int kMaxPoints = 8;
/// Tests remembered per pass. A compound's children are tested against one
/// partner back to back, so the twin's is nearly always the latest.
constexpr int kRemembered = 8;
/// Pairs of distinct hulls found equal in this pass, so each pair's points
/// are compared once per pass rather than once per partner.
constexpr int kKnownTwins = 16;

struct Point {
    btVector3 normal;
    btVector3 point;
    btScalar depth;
};

/// One test run in this pass: what it was given and the points it added.
struct Remembered {
    const btCollisionObject* object0 = nullptr;
    const btCollisionObject* object1 = nullptr;
    const btCollisionShape* shape0 = nullptr;
    const btCollisionShape* shape1 = nullptr;
    btTransform pose0, pose1;
    btScalar breakingThreshold = 0;
    btScalar closestThreshold = 0;
    int count = 0;
    Point points[kMaxPoints];
};

bool SameBits(btScalar a, btScalar b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameVector(const btVector3& a, const btVector3& b) {
    return SameBits(a.x(), b.x()) && SameBits(a.y(), b.y()) && SameBits(a.z(), b.z());
}

// The fourth lane of Bullet's vectors is padding and is not compared.
bool SamePose(const btTransform& a, const btTransform& b) {
    const btMatrix3x3& ra = a.getBasis();
    const btMatrix3x3& rb = b.getBasis();
    return SameVector(a.getOrigin(), b.getOrigin()) && SameVector(ra[0], rb[0]) && SameVector(ra[1], rb[1]) &&
           SameVector(ra[2], rb[2]);
}

/// Whether the convex test cannot tell the two shapes apart: the same shape,
/// or hulls with equal points (in order), scaling and margin.
bool SameShape(const btCollisionShape* a, const btCollisionShape* b) {
    if (a == b) return true;
    if (a->getShapeType() != CONVEX_HULL_SHAPE_PROXYTYPE || b->getShapeType() != CONVEX_HULL_SHAPE_PROXYTYPE)
        return false;
    auto* ha = static_cast<const btConvexHullShape*>(a);
    auto* hb = static_cast<const btConvexHullShape*>(b);
    const int n = ha->getNumPoints();
    if (n != hb->getNumPoints() || !SameBits(ha->getMargin(), hb->getMargin()) ||
        !SameVector(ha->getLocalScaling(), hb->getLocalScaling()))
        return false;
    // Polyhedral features switch the test to face clipping; never built here, but then not shared.
    if (ha->getConvexPolyhedron() || hb->getConvexPolyhedron()) return false;
    const btVector3* pa = ha->getUnscaledPoints();
    const btVector3* pb = hb->getUnscaledPoints();
    for (int i = 0; i < n; ++i)
        if (!SameVector(pa[i], pb[i])) return false;
    return true;
}

/// A child of a compound, as Bullet wraps it for a child test.
bool IsCompoundChild(const btCollisionObjectWrapper* w) {
    const btCollisionShape* whole = w->getCollisionObject()->getCollisionShape();
    return w->getCollisionShape() != whole && whole->isCompound();
}

/// Passes every point on to the real result and keeps a copy.
class RecordingResult : public btManifoldResult {
public:
    explicit RecordingResult(btManifoldResult& out)
        : btManifoldResult(out.getBody0Wrap(), out.getBody1Wrap()), out_(out) {
        m_closestPointDistanceThreshold = out.m_closestPointDistanceThreshold;
    }

    void setShapeIdentifiersA(int partId, int index) override {
        out_.setShapeIdentifiersA(partId, index);
        shareable = false;  // not a plain sequence of points any more
    }
    void setShapeIdentifiersB(int partId, int index) override {
        out_.setShapeIdentifiersB(partId, index);
        shareable = false;
    }
    void addContactPoint(const btVector3& normalOnBInWorld, const btVector3& pointInWorld,
                         btScalar depth) override {
        if (count < kMaxPoints)
            points[count++] = {normalOnBInWorld, pointInWorld, depth};
        else
            shareable = false;
        out_.addContactPoint(normalOnBInWorld, pointInWorld, depth);
    }

    Point points[kMaxPoints];
    int count = 0;
    bool shareable = true;

private:
    btManifoldResult& out_;
};

}  // namespace

struct TwinState {
    bool sharing = true;
    bool inPass = false;
    uint64_t shared = 0;
    /// Bullet's convex-convex test and what it is built with.
    btCollisionAlgorithmCreateFunc* plain = nullptr;
    btConvexPenetrationDepthSolver* depthSolver = nullptr;
    int perturbationIterations = 0;
    int perturbationThreshold = 0;

    Remembered remembered[kRemembered];
    int next = 0;  ///< slot the next test is written to
    int used = 0;
    const btCollisionShape* knownTwins[kKnownTwins][2] = {};
    int knownCount = 0;

    void BeginPass() {
        next = 0;
        used = 0;
        knownCount = 0;
    }

    /// SameShape, remembering within the pass (shapes do not change during one).
    bool Twins(const btCollisionShape* a, const btCollisionShape* b) {
        if (a == b) return true;
        for (int i = 0; i < knownCount; ++i)
            if ((knownTwins[i][0] == a && knownTwins[i][1] == b) ||
                (knownTwins[i][0] == b && knownTwins[i][1] == a))
                return true;
        if (!SameShape(a, b)) return false;
        if (knownCount < kKnownTwins) {
            knownTwins[knownCount][0] = a;
            knownTwins[knownCount][1] = b;
            ++knownCount;
        }
        return true;
    }

    /// A test of this pass with the same inputs, or null.
    const Remembered* Find(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                           const btPersistentManifold* manifold, const btManifoldResult* out) {
        for (int k = 1; k <= used; ++k) {
            const Remembered& r = remembered[(next - k + kRemembered) % kRemembered];
            if (r.object0 != w0->getCollisionObject() || r.object1 != w1->getCollisionObject()) continue;
            if (!SameBits(r.breakingThreshold, manifold->getContactBreakingThreshold()) ||
                !SameBits(r.closestThreshold, out->m_closestPointDistanceThreshold))
                continue;
            if (!SamePose(r.pose0, w0->getWorldTransform()) || !SamePose(r.pose1, w1->getWorldTransform()))
                continue;
            if (!Twins(r.shape0, w0->getCollisionShape()) || !Twins(r.shape1, w1->getCollisionShape()))
                continue;
            return &r;
        }
        return nullptr;
    }

    void Remember(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                  const btPersistentManifold* manifold, const RecordingResult& rec) {
        Remembered& r = remembered[next];
        next = (next + 1) % kRemembered;
        used = std::min(used + 1, kRemembered);
        r.object0 = w0->getCollisionObject();
        r.object1 = w1->getCollisionObject();
        r.shape0 = w0->getCollisionShape();
        r.shape1 = w1->getCollisionShape();
        r.pose0 = w0->getWorldTransform();
        r.pose1 = w1->getWorldTransform();
        r.breakingThreshold = manifold->getContactBreakingThreshold();
        r.closestThreshold = rec.m_closestPointDistanceThreshold;
        r.count = rec.count;
        std::copy(rec.points, rec.points + rec.count, r.points);
    }

    /// Sharing needs the test's points to depend on its inputs alone;
    /// perturbed tests also look at how full the manifold already is.
    bool CanShare() const { return sharing && inPass && perturbationIterations == 0; }
};

namespace {

/// Bullet's convex-convex test for a compound child, run through a copy of
/// the algorithm that uses a manifold this one owns. It owns and refreshes
/// the manifold exactly where Bullet's algorithm would own and refresh its
/// own, so a test that runs is the same as Bullet's and one that is shared
/// adds the same points into the same kind of manifold.
class TwinAwareAlgorithm : public btActivatingCollisionAlgorithm {
public:
    TwinAwareAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                       const btCollisionObjectWrapper* w1, TwinState& state)
        : btActivatingCollisionAlgorithm(ci, w0, w1), state_(state) {}

    ~TwinAwareAlgorithm() override {
        if (inner_) inner_->~btConvexConvexAlgorithm();
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* out) override {
        // Bullet's algorithm makes its manifold at its first test too.
        if (!manifold_)
            manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
        if (!inner_) {
            btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
            ci.m_manifold = manifold_;
            inner_ = new (innerRoom_)
                btConvexConvexAlgorithm(manifold_, ci, w0, w1, state_.depthSolver,
                                        state_.perturbationIterations, state_.perturbationThreshold);
        }
        out->setPersistentManifold(manifold_);
        const bool share = state_.CanShare();
        if (share) {
            if (const Remembered* twin = state_.Find(w0, w1, manifold_, out)) {
                for (int i = 0; i < twin->count; ++i)
                    out->addContactPoint(twin->points[i].normal, twin->points[i].point,
                                         twin->points[i].depth);
                ++state_.shared;
                out->refreshContactPoints();
                return;
            }
        }
        RecordingResult rec(*out);
        inner_->processCollision(w0, w1, dispatchInfo, &rec);
        if (share && rec.shareable) state_.Remember(w0, w1, manifold_, rec);
        out->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                   const btDispatcherInfo& dispatchInfo, btManifoldResult* out) override {
        // The swept test keeps no state and touches no manifold.
        btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
        ci.m_manifold = nullptr;
        btConvexConvexAlgorithm once(nullptr, ci, nullptr, nullptr, state_.depthSolver,
                                     state_.perturbationIterations, state_.perturbationThreshold);
        return once.calculateTimeOfImpact(body0, body1, dispatchInfo, out);
    }

    void getAllContactManifolds(btManifoldArray& manifoldArray) override {
        if (manifold_) manifoldArray.push_back(manifold_);
    }

private:
    TwinState& state_;
    btPersistentManifold* manifold_ = nullptr;
    btConvexConvexAlgorithm* inner_ = nullptr;
    alignas(btConvexConvexAlgorithm) unsigned char innerRoom_[sizeof(btConvexConvexAlgorithm)];
};

struct TwinAwareCreateFunc : btCollisionAlgorithmCreateFunc {
    TwinState* state = nullptr;

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
        // A test that writes into a manifold it is handed (a triangle of a
        // mesh), or one between two whole objects, can have no twin.
        if (ci.m_manifold || (!IsCompoundChild(w0) && !IsCompoundChild(w1)))
            return state->plain->CreateCollisionAlgorithm(ci, w0, w1);
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TwinAwareAlgorithm));
        return new (mem) TwinAwareAlgorithm(ci, w0, w1, *state);
    }
};

}  // namespace

namespace {
btDefaultCollisionConstructionInfo WithRoomForTwins() {
    btDefaultCollisionConstructionInfo info;
    info.m_customCollisionAlgorithmMaxElementSize = static_cast<int>(sizeof(TwinAwareAlgorithm));
    return info;
}
}  // namespace

TwinAwareConfiguration::TwinAwareConfiguration() : btDefaultCollisionConfiguration(WithRoomForTwins()) {}

struct TwinParts {
    TwinState state;
    TwinAwareCreateFunc createFunc;
};

TwinAwareDispatcher::TwinAwareDispatcher(TwinAwareConfiguration* config)
    : btCollisionDispatcher(config), parts_(std::make_unique<TwinParts>()) {
    TwinState& s = parts_->state;
    s.plain = config->ConvexConvex();
    auto* convex = static_cast<btConvexConvexAlgorithm::CreateFunc*>(s.plain);
    s.depthSolver = convex->m_pdSolver;
    s.perturbationIterations = convex->m_numPerturbationIterations;
    s.perturbationThreshold = convex->m_minimumPointsPerturbationThreshold;
    parts_->createFunc.state = &s;
    SetSharing(true);
}

TwinAwareDispatcher::~TwinAwareDispatcher() = default;

void TwinAwareDispatcher::SetSharing(bool share) {
    TwinState& s = parts_->state;
    s.sharing = share;
    btCollisionConfiguration* config = getCollisionConfiguration();
    for (int a = 0; a < MAX_BROADPHASE_COLLISION_TYPES; ++a)
        for (int b = 0; b < MAX_BROADPHASE_COLLISION_TYPES; ++b) {
            if (a != CONVEX_HULL_SHAPE_PROXYTYPE && b != CONVEX_HULL_SHAPE_PROXYTYPE) continue;
            if (config->getCollisionAlgorithmCreateFunc(a, b) != s.plain) continue;
            registerCollisionCreateFunc(a, b, share ? &parts_->createFunc : s.plain);
        }
}

bool TwinAwareDispatcher::Sharing() const {
    return parts_->state.sharing;
}

uint64_t TwinAwareDispatcher::SharedTests() const {
    return parts_->state.shared;
}

void TwinAwareDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache,
                                                    const btDispatcherInfo& dispatchInfo,
                                                    btDispatcher* dispatcher) {
    OpenPass();
    btCollisionDispatcher::dispatchAllCollisionPairs(pairCache, dispatchInfo, dispatcher);
    ClosePass();
}

void TwinAwareDispatcher::OpenPass() {
    TwinState& s = parts_->state;
    s.BeginPass();
    s.inPass = true;
}

void TwinAwareDispatcher::ClosePass() {
    TwinState& s = parts_->state;
    s.inPass = false;
    s.BeginPass();  // what was remembered names shapes that may be gone by the next pass
}

}  // namespace engine::detail
