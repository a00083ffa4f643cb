// A growing roll extends its meshes from the last face instead of rebuilding
// them. Two generators on one setting take the same calls, one forced to
// rebuild from scratch every time; after every call their faces, read-outs
// and the four meshes must agree bit for bit.
#include "game/roll/RollMeshGenerator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace game;
using engine::Vector3;

namespace {

enum class OpKind {
    Grow,        ///< GenerateDegreeDelta(value)
    Regenerate,  ///< FullRegenerateToDegree(value)
    Fragment,    ///< meshFragmentDegree = value
    Thickness,   ///< thicknessIncreasePerRound = value
    Width,       ///< rollWidth = value
    TouchMesh,   ///< someone else edits the outside meshes in place
};

struct Op {
    OpKind kind;
    float value;
};

template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// Index of the first element that differs in bits, or -1 (sizes included).
template <typename T>
long FirstDifference(std::span<const T> a, std::span<const T> b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (!SameBits(a[i], b[i])) return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(n);
}

bool SameRecord(const VertexInfo& a, const VertexInfo& b) {
    return SameBits(a.position, b.position) && SameBits(a.normal, b.normal) && SameBits(a.uv, b.uv) &&
           a.index == b.index;
}

bool SameFace(const CrossSectionFace& a, const CrossSectionFace& b) {
    const VertexInfo CrossSectionFace::*records[] = {
        &CrossSectionFace::bottomLeftDownVertexInfo,  &CrossSectionFace::bottomLeftLeftVertexInfo,
        &CrossSectionFace::bottomRightDownVertexInfo, &CrossSectionFace::bottomRightRightVertexInfo,
        &CrossSectionFace::topLeftUpVertexInfo,       &CrossSectionFace::topLeftLeftVertexInfo,
        &CrossSectionFace::topRightUpVertexInfo,      &CrossSectionFace::topRightRightVertexInfo,
    };
    for (auto r : records)
        if (!SameRecord(a.*r, b.*r)) return false;
    return SameBits(a.DistanceToOriginAlongRoll(), b.DistanceToOriginAlongRoll());
}

void ExpectSameMesh(const engine::Mesh& full, const engine::Mesh& fast, bool justBuilt) {
    SCOPED_TRACE(full.Name());
    EXPECT_EQ(FirstDifference(full.Vertices(), fast.Vertices()), -1) << "vertices";
    EXPECT_EQ(FirstDifference(full.Normals(), fast.Normals()), -1) << "normals";
    EXPECT_EQ(FirstDifference(full.Uvs(), fast.Uvs()), -1) << "uvs";
    EXPECT_EQ(FirstDifference(full.Triangles(), fast.Triangles()), -1) << "triangles";
    EXPECT_TRUE(SameBits(full.GetBounds(), fast.GetBounds())) << "bounds";
    if (!justBuilt) return;

    // The trusted upload skips the checks a public setter makes: make them here.
    for (int32_t i : full.Triangles()) ASSERT_TRUE(i >= 0 && i < full.VertexCount()) << "index " << i;
    EXPECT_EQ(full.Triangles().size() % 3, 0u);
    EXPECT_EQ(full.Normals().size(), full.Vertices().size());
    EXPECT_EQ(full.Uvs().size(), full.Vertices().size());
    engine::Mesh recomputed = full;
    recomputed.RecalculateBounds();
    EXPECT_TRUE(SameBits(recomputed.GetBounds(), full.GetBounds())) << "bounds gathered while emitting";
}

std::vector<const engine::Mesh*> Meshes(const RollMeshGenerator& g) {
    return {g.Outside()->Mesh().get(), g.Inside()->Mesh().get(), g.Side()->Mesh().get(),
            g.Terminal()->Mesh().get()};
}

void ExpectSameRoll(const RollMeshGenerator& full, const RollMeshGenerator& fast, bool justBuilt = true) {
    EXPECT_TRUE(SameBits(full.GeneratedDegree(), fast.GeneratedDegree()));
    EXPECT_TRUE(SameBits(full.CurrentInnerRadius(), fast.CurrentInnerRadius()));
    EXPECT_TRUE(SameBits(full.CurrentThickness(), fast.CurrentThickness()));
    EXPECT_TRUE(SameBits(full.CurrentRollLength(), fast.CurrentRollLength()));
    EXPECT_TRUE(SameBits(full.CurrentSectionDirection(), fast.CurrentSectionDirection()));
    EXPECT_EQ(full.ValidFaceCount(), fast.ValidFaceCount());
    // Stale faces beyond the valid count included: they must match too.
    ASSERT_EQ(full.CrossSectionFaces().size(), fast.CrossSectionFaces().size());
    for (size_t i = 0; i < full.CrossSectionFaces().size(); ++i)
        ASSERT_TRUE(SameFace(full.CrossSectionFaces()[i], fast.CrossSectionFaces()[i])) << "face " << i;
    auto a = Meshes(full), b = Meshes(fast);
    for (size_t i = 0; i < a.size(); ++i) ExpectSameMesh(*a[i], *b[i], justBuilt);
}

/// A seeded schedule: mostly growth by deltas of every size, some
/// regenerations to smaller or equal angles, now and then a setting change.
std::vector<Op> RandomSchedule(uint32_t seed, float fragment) {
    engine::RandomGenerator rng(seed);
    std::vector<Op> ops;
    float degree = 0;
    for (int step = 0; step < 70; ++step) {
        float pick = rng.Value();
        if (pick < 0.75f) {
            float kind = rng.Value();
            float delta = kind < 0.15f   ? 0.0f                       // no growth at all
                          : kind < 0.35f ? rng.Range(0.0f, 0.01f)     // far inside one step
                          : kind < 0.60f ? rng.Range(0.0f, fragment)  // up to one step
                          : kind < 0.70f ? fragment * static_cast<float>(rng.Range(1, 4))  // whole steps
                          : kind < 0.95f ? rng.Range(0.0f, 40.0f)      // a few dozen degrees
                                         : rng.Range(100.0f, 400.0f);  // a large jump
            if (degree + delta > 1800.0f) delta = 0;
            ops.push_back({OpKind::Grow, delta});
            degree += delta;
        } else if (pick < 0.87f) {
            degree = rng.Range(-fragment, degree);  // smaller, down to where no face is left
            ops.push_back({OpKind::Regenerate, degree});
        } else if (pick < 0.91f) {
            ops.push_back({OpKind::Regenerate, degree});  // the same angle again
        } else if (pick < 0.94f) {
            ops.push_back({OpKind::Fragment, rng.Value() < 0.5f ? fragment : rng.Range(0.5f, 6.0f)});
        } else if (pick < 0.97f) {
            ops.push_back({OpKind::Thickness, rng.Range(0.05f, 0.3f)});
        } else {
            ops.push_back({OpKind::TouchMesh, 0});
        }
    }
    return ops;
}

class RollIncrementalRebuildTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        setting = std::make_shared<RollGenerateSetting>();
    }
    void TearDown() override {
        full.reset();
        fast.reset();
        EngineFixture::TearDown();
    }
    void Make(float fragment) {
        setting->meshFragmentDegree = fragment;
        full = std::make_unique<RollMeshGenerator>(engine::GameObject::Create("full")->transform(), setting);
        full->SetAlwaysFullRebuild(true);
        fast = std::make_unique<RollMeshGenerator>(engine::GameObject::Create("fast")->transform(), setting);
    }
    void Apply(const Op& op) {
        for (RollMeshGenerator* g : {full.get(), fast.get()}) {
            switch (op.kind) {
                case OpKind::Grow:
                    g->GenerateDegreeDelta(op.value);
                    break;
                case OpKind::Regenerate:
                    g->FullRegenerateToDegree(op.value);
                    break;
                case OpKind::TouchMesh: {
                    engine::Mesh& mesh = *g->Outside()->Mesh();
                    if (mesh.VertexCount() > 0) mesh.MutableVertices()[0] = Vector3(7, 7, 7);
                    mesh.MarkChanged();
                    break;
                }
                default:
                    break;
            }
        }
        if (op.kind == OpKind::Fragment) setting->meshFragmentDegree = op.value;
        if (op.kind == OpKind::Thickness) setting->thicknessIncreasePerRound = op.value;
        if (op.kind == OpKind::Width) setting->rollWidth = op.value;
    }
    /// Runs the schedule, comparing after every call; answers how many
    /// calls the free generator answered by keeping faces.
    int Run(const std::vector<Op>& ops) {
        int kept = 0;
        for (size_t i = 0; i < ops.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i) + " (kind " +
                         std::to_string(static_cast<int>(ops[i].kind)) + ", value " +
                         std::to_string(ops[i].value) + ")");
            bool rebuilds = ops[i].kind == OpKind::Grow || ops[i].kind == OpKind::Regenerate;
            std::vector<uint64_t> before;
            for (const engine::Mesh* m : Meshes(*fast)) before.push_back(m->Version());
            Apply(ops[i]);
            if (rebuilds) {
                // Every rebuild shows as a change, so the renderer uploads it.
                auto after = Meshes(*fast);
                for (size_t m = 0; m < after.size(); ++m) EXPECT_GT(after[m]->Version(), before[m]);
                EXPECT_EQ(full->LastKeptFaceCount(), 0);
                if (fast->LastKeptFaceCount() > 0) ++kept;
            }
            ExpectSameRoll(*full, *fast, ops[i].kind != OpKind::TouchMesh);
            if (HasFailure()) return kept;
        }
        return kept;
    }

    std::shared_ptr<RollGenerateSetting> setting;
    std::unique_ptr<RollMeshGenerator> full, fast;
};

}  // namespace

TEST_F(RollIncrementalRebuildTest, EdgeCaseSchedulesMatchRebuildingFromScratch) {
    using K = OpKind;
    struct Case {
        const char* name;
        float fragment;
        std::vector<Op> ops;
    };
    // clang-format off
    const Case cases[] = {
        // Tiny and fractional growth: the last face keeps moving inside one step, then lands on whole steps.
        {"fractional", 1.0f,
         {{K::Grow, 0}, {K::Grow, 0}, {K::Grow, 2.5f}, {K::Grow, 0.5f}, {K::Grow, 1e-4f}, {K::Grow, 0.9999f},
          {K::Grow, 1.0f}, {K::Grow, 0.25f}, {K::Grow, 0.25f}, {K::Grow, 0.5f}, {K::Grow, 0}}},
        // Large deltas across the width pop-out and the thickness clamp.
        {"large", 1.0f, {{K::Grow, 0}, {K::Grow, 719.5f}, {K::Grow, 0.5f}, {K::Grow, 1440}, {K::Grow, 3.3f}}},
        // Regenerating smaller (one face below zero, none at -f), then growing again.
        {"shrink", 1.0f,
         {{K::Grow, 100}, {K::Regenerate, 50}, {K::Grow, 10}, {K::Regenerate, 0}, {K::Grow, 5},
          {K::Regenerate, -0.5f}, {K::Grow, 3}, {K::Regenerate, -1}, {K::Grow, 2}, {K::Regenerate, 17},
          {K::Regenerate, 17}, {K::Grow, 0.1f}}},
        // A coarse step: several growths inside one step, then across several.
        {"coarse", 5.0f,
         {{K::Grow, 1}, {K::Grow, 1}, {K::Grow, 3}, {K::Grow, 4}, {K::Grow, 5}, {K::Grow, 12.5f},
          {K::Grow, 0.001f}, {K::Grow, 400}}},
        // A step that does not divide the angles evenly, so the sum of steps rounds.
        {"odd step", 2.5f,
         {{K::Grow, 0.7f}, {K::Grow, 2.5f}, {K::Grow, 1.3f}, {K::Grow, 7.5f}, {K::Grow, 333.3f}, {K::Grow, 0.1f}}},
        // A fine step whose sums round at almost every face.
        {"tenth step", 0.1f, {{K::Grow, 0.05f}, {K::Grow, 0.3f}, {K::Grow, 36.01f}, {K::Grow, 0.07f}}},
        // Setting values changed between growths: the next one starts over.
        {"setting changes", 1.0f,
         {{K::Grow, 100}, {K::Thickness, 0.25f}, {K::Grow, 10}, {K::Fragment, 2.5f}, {K::Grow, 10},
          {K::Width, 0.75f}, {K::Grow, 1}, {K::Fragment, 1.0f}, {K::Grow, 1}, {K::Grow, 1}}},
        // Someone else edits a mesh between growths: the next one must not extend it.
        {"mesh touched", 1.0f, {{K::Grow, 30}, {K::TouchMesh, 0}, {K::Grow, 1}, {K::Grow, 1}, {K::TouchMesh, 0},
                                {K::Grow, 0}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setting = std::make_shared<RollGenerateSetting>();
        Make(c.fragment);
        int kept = Run(c.ops);
        if (HasFailure()) return;
        EXPECT_GT(kept, 0) << "the free generator never kept a face";
    }
}

TEST_F(RollIncrementalRebuildTest, RandomSchedulesMatchRebuildingFromScratch) {
    struct Case {
        uint32_t seed;
        float fragment;
    } cases[] = {
        {1, 1.0f}, {2, 1.0f}, {3, 1.0f}, {4, 5.0f}, {5, 5.0f}, {6, 2.5f}, {7, 2.5f}, {8, 0.7f}, {9, 3.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed) + ", step " + std::to_string(c.fragment));
        setting = std::make_shared<RollGenerateSetting>();
        Make(c.fragment);
        int kept = Run(RandomSchedule(c.seed, c.fragment));
        if (HasFailure()) return;
        EXPECT_GT(kept, 10);
    }
}

TEST_F(RollIncrementalRebuildTest, ShrinkingAndFirstGrowthStartFromScratch) {
    Make(1.0f);
    struct Step {
        Op op;
        int kept;  ///< faces the free generator keeps
    } steps[] = {
        {{OpKind::Grow, 10}, 0},        // first build
        {{OpKind::Grow, 0.5f}, 10},     // faces 0..9 stay, the last one (at 10) moves to 10.5
        {{OpKind::Grow, 0}, 11},        // the same angle: only the last face is re-placed
        {{OpKind::Regenerate, 5}, 0},   // smaller
        {{OpKind::Fragment, 2.0f}, 0},  // (no rebuild)
        {{OpKind::Grow, 1}, 0},         // the step changed
        {{OpKind::Grow, 1}, 3},         // faces at 0, 2, 4 stay
    };
    for (const Step& s : steps) {
        Apply(s.op);
        if (s.op.kind == OpKind::Grow || s.op.kind == OpKind::Regenerate) {
            EXPECT_EQ(fast->LastKeptFaceCount(), s.kept) << "growth to " << fast->GeneratedDegree();
        }
        ExpectSameRoll(*full, *fast);
    }
}

TEST_F(RollIncrementalRebuildTest, WarmedUpGrowthAllocatesNothing) {
    CURLWOOD_SKIP_WITHOUT_ALLOCATION_COUNT();
    Make(1.0f);
    std::vector<float> angles;
    for (float a = 0; a < 400; a += 1.7f) angles.push_back(a);
    // One growth warms up. The replay starts over from scratch (a smaller
    // angle), which fills the other of the two buffers each mesh trades
    // with its lists, and then extends that one to the full size again.
    for (float a : angles) fast->FullRegenerateToDegree(a);
    long before = curlwood::test::AllocationCount();
    for (size_t i = 3; i < angles.size(); ++i) fast->FullRegenerateToDegree(angles[i]);
    EXPECT_EQ(curlwood::test::AllocationCount() - before, 0);
}
