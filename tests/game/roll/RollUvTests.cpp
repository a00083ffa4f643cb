// What a grown roll promises beyond its shape: every surface's texture runs
// across the strip in u and along its length in v, the arc lengths follow
// the spiral, the width springs out once on its own timeline, a rebuild from
// scratch forgets the old roll, and a growth really resumes where the last
// build stopped instead of quietly rebuilding everything.
#include "game/roll/RollMeshGenerator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "tests/support/GameWorld.h"
#include "tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace game;
using engine::Vector2;
using engine::Vector3;

namespace {

// Every roll made in a test reads the one shared setting object, so a change to it before a build
// applies to rolls that already exist. The rolls belong to the fixture, which lets a test hold two
// of them side by side.
class RollUvTest : public curlwood::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        setting = std::make_shared<RollGenerateSetting>();
    }
    // The generators go first, while the game objects whose transforms they were built on still
    // exist in the running world.
    void TearDown() override {
        rolls.clear();
        GameFixture::TearDown();
    }
    // The reference stays valid when a later call makes the vector grow, because only the
    // unique_ptr moves and not the generator. The rebuild test depends on this to keep its old
    // roll while it makes a fresh one.
    RollMeshGenerator& Make(const char* name = "roll") {
        engine::GameObject* root = engine::GameObject::Create(name);
        rolls.push_back(std::make_unique<RollMeshGenerator>(root->transform(), setting));
        return *rolls.back();
    }
    /// Inner radius of the spiral at `degree`, written out independently of the generator.
    float Radius(float degree) const {
        // The growth per round itself grows with the angle, so the radius is quadratic: at 360
        // degrees it is the sum of the two settings, at 720 it is four times the first plus twice
        // the second.
        return ((degree * setting->radiusIncreaseValueIncreasePerRound) / 360.0f +
                setting->radiusIncreasePerRound) *
               degree / 360.0f;
    }
    std::shared_ptr<RollGenerateSetting> setting;
    std::vector<std::unique_ptr<RollMeshGenerator>> rolls;
};

template <typename T>
bool SameBits(const T& a, const T& b) {
    // Stricter than ==, which takes 0 and -0 as equal, and also usable on NaN, which never equals
    // itself.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

// A growth of 30.5 degrees gives faces at 0, 1, ... 30 and a last one at 30.5, 32 in all, so the
// short step is checked along with the full ones.
TEST_F(RollUvTest, EveryStripRecordCarriesItsEdgeAcrossAndTheArcLengthAlong) {
    RollMeshGenerator& g = Make();
    g.GenerateDegreeDelta(30.5f);  // a short last step
    using Record = VertexInfo CrossSectionFace::*;
    struct Case {
        const char* surface;
        const SubMeshGenerator* generator;
        Record record;
        float u;
    } cases[] = {
        {"outside, left edge", g.Outside(), &CrossSectionFace::topLeftUpVertexInfo, 0},
        {"outside, right edge", g.Outside(), &CrossSectionFace::topRightUpVertexInfo, 1},
        {"inside, left edge", g.Inside(), &CrossSectionFace::bottomLeftDownVertexInfo, 0},
        {"inside, right edge", g.Inside(), &CrossSectionFace::bottomRightDownVertexInfo, 1},
        {"left wall, inner edge", g.Side(), &CrossSectionFace::bottomLeftLeftVertexInfo, 0},
        {"left wall, outer edge", g.Side(), &CrossSectionFace::topLeftLeftVertexInfo, 1},
        {"right wall, inner edge", g.Side(), &CrossSectionFace::bottomRightRightVertexInfo, 0},
        {"right wall, outer edge", g.Side(), &CrossSectionFace::topRightRightVertexInfo, 1},
    };
    const int n = g.ValidFaceCount();
    ASSERT_EQ(n, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface);
        const engine::Mesh& mesh = *c.generator->Mesh();
        for (int i = 0; i < n; ++i) {
            const CrossSectionFace& face = g.CrossSectionFaces()[static_cast<size_t>(i)];
            const VertexInfo& v = face.*c.record;
            // The two assertions guard the reads below: the index is optional, and it has to lie
            // inside this surface's own mesh.
            ASSERT_TRUE(v.index.has_value()) << "face " << i;
            ASSERT_LT(*v.index, mesh.VertexCount()) << "face " << i;
            EXPECT_EQ(mesh.Vertices()[*v.index], v.position) << "face " << i;
            // Compared exactly: v is the face's stored length itself, not a scaled or wrapped
            // copy, and u is 0 or 1 with nothing in between.
            EXPECT_EQ(mesh.Uvs()[*v.index], Vector2(c.u, face.DistanceToOriginAlongRoll())) << "face " << i;
        }
    }
}

// The cap lies at one place along the roll, so v is the same at all four corners. Only u varies,
// from 0 at the inner edge to 1 at the outer one, as on the side walls.
TEST_F(RollUvTest, TheCapCarriesTheEdgesAtTheLengthOfTheLastFace) {
    RollMeshGenerator& g = Make();
    g.GenerateDegreeDelta(30.5f);
    const engine::Mesh& cap = *g.Terminal()->Mesh();
    const CrossSectionFace& last = g.CrossSectionFaces()[static_cast<size_t>(g.ValidFaceCount() - 1)];
    float v = last.DistanceToOriginAlongRoll();
    // With a length of zero, a cap that never received its v could still pass.
    ASSERT_GT(v, 0.0f);
    struct Corner {
        const char* name;
        Vector3 position;
        float u;
    } corners[] = {
        // the cap's vertex order
        {"bottom right", last.BottomRightPosition(), 0},
        {"top right", last.TopRightPosition(), 1},
        {"top left", last.TopLeftPosition(), 1},
        {"bottom left", last.BottomLeftPosition(), 0},
    };
    ASSERT_EQ(cap.VertexCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(corners[i].name);
        EXPECT_EQ(cap.Vertices()[i], corners[i].position);
        EXPECT_EQ(cap.Uvs()[i], Vector2(corners[i].u, v));
    }
}

// The expected length is summed separately in double: each step adds the mean of its two radii
// times the angle between them in radians. Face 0 is the origin and has length 0.
TEST_F(RollUvTest, ArcLengthsAddUpTheTrapezoidsOfTheSpiral) {
    struct Case {
        float step, degree;
    } cases[] = {
        {1, 30.5f},   // whole steps and a short last one
        {2.5f, 400},  // beyond one turn, coarser steps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degree);
        setting->meshFragmentDegree = c.step;
        RollMeshGenerator& g = Make();
        g.GenerateDegreeDelta(c.degree);
        const auto& faces = g.CrossSectionFaces();
        ASSERT_GE(g.ValidFaceCount(), 3);
        EXPECT_EQ(faces[0].DistanceToOriginAlongRoll(), 0.0f);
        double expected = 0;
        float previous = 0;
        for (int i = 1; i < g.ValidFaceCount(); ++i) {
            // The last face is clamped to the requested angle. With step 1 and 30.5 degrees, face
            // 31 sits at 30.5 and not 31, so its trapezoid is only half a degree wide.
            float a = std::min(static_cast<float>(i) * c.step, c.degree);
            expected += 0.5 * (Radius(previous) + Radius(a)) * 2 * M_PI * (a - previous) / 360.0;
            previous = a;
            float got = faces[static_cast<size_t>(i)].DistanceToOriginAlongRoll();
            // The tolerance is relative because float error grows with the sum; the small absolute
            // part covers the first faces, whose lengths are close to zero.
            ASSERT_NEAR(got, expected, 1e-4 * expected + 1e-7) << "face " << i;
        }
        EXPECT_EQ(g.CurrentRollLength(),
                  faces[static_cast<size_t>(g.ValidFaceCount() - 1)].DistanceToOriginAlongRoll());
    }
}

// At 719 degrees the width still has its initial scale, and one more degree sets off the spring.
// From then on the scale must depend on elapsed time alone, not on how far the roll has grown.
TEST_F(RollUvTest, TheWidthSpringsOutOnceOverOneSecondWhateverGrowsMeanwhile) {
    RollMeshGenerator& g = Make();
    engine::Transform* root = g.MeshRoot();
    g.GenerateDegreeDelta(719);
    ASSERT_EQ(root->LocalScale().x, setting->initialScaleX);
    g.GenerateDegreeDelta(1);  // reaches the angle: the tween starts here
    ASSERT_TRUE(g.IsScaleUp());
    const float start = setting->initialScaleX;
    // The roll keeps growing every frame, as it does under the blade; none
    // of those growths may restart or reset the spring.
    for (int frame = 1; frame <= 70; ++frame) {
        StepFrames(1);
        float elapsed = static_cast<float>(frame) * curlwood::test::kStep;
        // OutElastic overshoots, so the scale passes 1 and swings back before it settles. A
        // clamped or monotonic curve would not match.
        float want = start + (1.0f - start) * tween::Evaluate(tween::Ease::OutElastic, elapsed / 1.0f);
        ASSERT_NEAR(root->LocalScale().x, want, 1e-4f) << "frame " << frame;
        g.GenerateDegreeDelta(2);
        // Checked again with no frame in between, so a growth that writes the scale is caught
        // before the next tween update could hide it.
        ASSERT_NEAR(root->LocalScale().x, want, 1e-4f) << "growth after frame " << frame;
    }
    // An exact 1 needs the tween to have ended, so the loop above has to run longer than its one
    // second.
    EXPECT_EQ(root->LocalScale().x, 1.0f);
}

// Each case grows a roll to 500 degrees, rebuilds it to another angle and compares it with a roll
// that never had a past. Any value carried over from the 500 degrees shows up as a difference,
// even where the rebuild gives up early.
TEST_F(RollUvTest, ARebuildFromScratchForgetsTheRadiusThicknessAndLengthOfTheOldRoll) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float step, degree;
        int faces;
        float radius, thickness, length;  ///< negative: whatever a fresh roll answers
    } cases[] = {
        {"shrunk", 1, 10, 11, -1, -1, -1},
        {"a step that never ends", 0, 400, 0, 0, 0, 0},
        {"an angle that is not a number", 1, nan, 0, 0, 0, 0},
        {"an angle too large to sample", 1, 1e9f, 1, 0, 0.1f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is shared and still holds the previous case's step, which may be 0; the old
        // roll needs a working step to grow.
        setting->meshFragmentDegree = 1;
        RollMeshGenerator& old = Make("old");
        old.GenerateDegreeDelta(500);
        // The old radius must be clearly different from what the cases expect, or a leftover value
        // would go unnoticed.
        ASSERT_GT(old.CurrentInnerRadius(), 1.0f);
        setting->meshFragmentDegree = c.step;
        // Capturing starts after the first growth, so only the two rebuilds below are counted.
        engine::LogCapture log;
        old.FullRegenerateToDegree(c.degree);
        RollMeshGenerator& fresh = Make("fresh");
        fresh.FullRegenerateToDegree(c.degree);
        // A negative radius also marks the one case that builds normally and logs nothing. In the
        // others the old and the fresh roll are both rebuilt, which gives two errors.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), c.radius < 0 ? 0 : 2);

        EXPECT_EQ(old.LastKeptFaceCount(), 0);
        EXPECT_EQ(old.ValidFaceCount(), c.faces);
        EXPECT_TRUE(SameBits(old.CurrentInnerRadius(), fresh.CurrentInnerRadius()));
        EXPECT_TRUE(SameBits(old.CurrentThickness(), fresh.CurrentThickness()));
        EXPECT_TRUE(SameBits(old.CurrentRollLength(), fresh.CurrentRollLength()));
        if (c.radius >= 0) {
            EXPECT_EQ(old.CurrentInnerRadius(), c.radius);
        }
        if (c.thickness >= 0) {
            EXPECT_FLOAT_EQ(old.CurrentThickness(), c.thickness);
        }
        if (c.length >= 0) {
            EXPECT_EQ(old.CurrentRollLength(), c.length);
        }
        for (int i = 0; i < old.ValidFaceCount(); ++i)
            EXPECT_TRUE(
                SameBits(old.CrossSectionFaces()[static_cast<size_t>(i)].DistanceToOriginAlongRoll(),
                         fresh.CrossSectionFaces()[static_cast<size_t>(i)].DistanceToOriginAlongRoll()))
                << "face " << i;
    }
}

// A growth keeps all faces but the last, which may sit at a partial step and has to be placed
// again. After 43.25 degrees there are 45 faces, the last at 43.25; the next growth keeps 44 and
// puts a face at 44 degrees in its place.
TEST_F(RollUvTest, AGrowthResumesEachStripAtTheFacesItKept) {
    RollMeshGenerator& g = Make();
    struct Step {
        const char* name;
        float grow;
        bool touchOutside;  ///< someone else edits the outside mesh first
        int kept;           ///< faces the roll keeps
        int outsideResume, otherResume;
    } steps[] = {
        {"first growth", 1, false, 0, 0, 0},
        // face 0 is emitted by the first quad: nothing to resume from yet
        {"one face kept", 1, false, 1, 0, 0},
        {"two faces kept", 1, false, 2, 2, 2},
        {"a long growth", 40, false, 3, 3, 3},
        {"a tiny growth", 0.25f, false, 43, 43, 43},
        {"an edited mesh", 3, true, 44, 0, 44},
        {"and after it", 3, false, 47, 47, 47},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // A change the strip did not make itself means its old contents can't be extended, so the
        // outside starts again from face 0. The inside and side meshes are untouched and still
        // resume at 44, and the outside resumes again one growth later.
        if (s.touchOutside) g.Outside()->Mesh()->MarkChanged();
        g.GenerateDegreeDelta(s.grow);
        EXPECT_EQ(g.LastKeptFaceCount(), s.kept);
        EXPECT_EQ(g.Outside()->LastResumeFace(), s.outsideResume);
        EXPECT_EQ(g.Inside()->LastResumeFace(), s.otherResume);
        EXPECT_EQ(g.Side()->LastResumeFace(), s.otherResume);
    }
}
