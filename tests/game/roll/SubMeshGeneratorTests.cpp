#include "game/roll/SubMeshGenerator.h"

#include "engine/core/GameObject.h"
#include "tests/game/roll/RollTestSupport.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace game;
using engine::Vector3;

namespace {

/// Faces on a simple spiral, placed the way the roll generator places them.
std::vector<CrossSectionFace> SpiralFaces(int count, float stepDeg = 1.0f) {
    std::vector<CrossSectionFace> faces(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        float a = static_cast<float>(i) * stepDeg;
        // The spiral starts at +y and turns towards -z, reaching it at 90 degrees.
        Vector3 d(0, std::cos(a * engine::kDeg2Rad), -std::sin(a * engine::kDeg2Rad));
        // The inner radius goes from 1 to 2 over the first turn, for example 1.25 at 90 degrees.
        // The strip is 0.1 thick and, with x on both sides, 1 wide.
        float r = 1.0f + a / 360.0f, t = 0.1f;
        Vector3 x(0.5f, 0, 0);
        faces[i].UpdateVerticesPosition(d * r + x, d * r - x, d * (r + t) + x, d * (r + t) - x);
        // Not the real arc length, just a different value for each face, such as 0.02 for face 2
        // at one-degree steps. That is enough to tell which face a v coordinate came from.
        faces[i].SetDistanceToOriginAlongRoll(a * 0.01f);
    }
    return faces;
}

class SubMeshGeneratorTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        outside =
            std::make_unique<OutsideSubMeshGenerator>(engine::GameObject::Create("outside mesh"), nullptr);
        inside = std::make_unique<InsideSubMeshGenerator>(engine::GameObject::Create("inside mesh"), nullptr);
        side = std::make_unique<SideSubMeshGenerator>(engine::GameObject::Create("side mesh"), nullptr);
        cap = std::make_unique<TerminalSectionSubMeshGenerator>(
            engine::GameObject::Create("terminal face mesh"), nullptr);
    }
    // The generators are released while the engine that holds their game objects is still up.
    void TearDown() override {
        outside.reset();
        inside.reset();
        side.reset();
        cap.reset();
        EngineFixture::TearDown();
    }
    // `valid` may be smaller than the array; faces beyond it must leave no trace in the meshes.
    void BuildAll(std::vector<CrossSectionFace>& faces, int valid) {
        // Each build starts from freshly placed faces, as the roll generator guarantees.
        for (auto* g :
             std::initializer_list<SubMeshGenerator*>{outside.get(), inside.get(), side.get(), cap.get()})
            g->GenerateMesh(faces, valid);
    }
    std::unique_ptr<OutsideSubMeshGenerator> outside;
    std::unique_ptr<InsideSubMeshGenerator> inside;
    std::unique_ptr<SideSubMeshGenerator> side;
    std::unique_ptr<TerminalSectionSubMeshGenerator> cap;
};

}  // namespace

// A quad needs two faces, so a strip is empty below two. From there k faces give the outside and
// inside 2k vertices and 6(k - 1) indices each, and the side walls twice that: 721 faces make 1442
// and 4320, against 2884 and 8640. The cap needs one face and never grows.
TEST_F(SubMeshGeneratorTest, CountsForKFaces) {
    struct Case {
        int k;
        int outsideVerts, outsideIdx, sideVerts, sideIdx, capVerts, capIdx;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0},                // no faces: everything empty, the cap too
        {1, 0, 0, 0, 0, 4, 6},                // one face: only the cap
        {2, 4, 6, 8, 12, 4, 6},               // one quad per surface
        {721, 1442, 4320, 2884, 8640, 4, 6},  // two full turns at 1 degree
    };
    for (auto& c : cases) {
        // With k = 0 three real faces are still passed, so the empty meshes must come from the
        // valid count and not from an empty array.
        auto faces = SpiralFaces(c.k == 0 ? 3 : c.k);
        BuildAll(faces, c.k);
        EXPECT_EQ(outside->Mesh()->VertexCount(), c.outsideVerts) << c.k;
        EXPECT_EQ(outside->Mesh()->Triangles().size(), size_t(c.outsideIdx)) << c.k;
        EXPECT_EQ(inside->Mesh()->VertexCount(), c.outsideVerts) << c.k;
        EXPECT_EQ(inside->Mesh()->Triangles().size(), size_t(c.outsideIdx)) << c.k;
        EXPECT_EQ(side->Mesh()->VertexCount(), c.sideVerts) << c.k;
        EXPECT_EQ(side->Mesh()->Triangles().size(), size_t(c.sideIdx)) << c.k;
        EXPECT_EQ(cap->Mesh()->VertexCount(), c.capVerts) << c.k;
        EXPECT_EQ(cap->Mesh()->Triangles().size(), size_t(c.capIdx)) << c.k;
        EXPECT_EQ(outside->Mesh()->Normals().size(), size_t(c.outsideVerts));
        EXPECT_EQ(side->Mesh()->Uvs().size(), size_t(c.sideVerts));
    }
}

// The first quad emits four vertices, the newer face's pair before the older one's. Each later
// quad adds only its new pair and reuses the previous one, so four faces make 4 + 2 + 2 = 8
// vertices.
TEST_F(SubMeshGeneratorTest, OutsideEmitsVerticesInQuadOrderAndSharesThem) {
    auto faces = SpiralFaces(4);
    outside->GenerateMesh(faces, 4);
    const engine::Mesh& m = *outside->Mesh();
    Vector3 expected[] = {
        faces[1].TopLeftPosition(), faces[1].TopRightPosition(), faces[0].TopRightPosition(),
        faces[0].TopLeftPosition(), faces[2].TopLeftPosition(),  faces[2].TopRightPosition(),
        faces[3].TopLeftPosition(), faces[3].TopRightPosition(),
    };
    ASSERT_EQ(m.VertexCount(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m.Vertices()[i], expected[i]) << i;
    // i = 2 is the second quad: F[2] top left/right against F[1]'s shared pair
    std::vector<int32_t> second(m.Triangles().begin() + 6, m.Triangles().begin() + 12);
    // Vertices 4 and 5 are face 2's new pair, 1 and 0 are face 1's from the first quad. Both
    // triangles start at the new left vertex.
    EXPECT_EQ(second, (std::vector<int32_t>{4, 5, 1, 4, 1, 0}));
    // u across the strip, v the arc length
    EXPECT_EQ(m.Uvs()[4], engine::Vector2(0, faces[2].DistanceToOriginAlongRoll()));
    EXPECT_EQ(m.Uvs()[5], engine::Vector2(1, faces[2].DistanceToOriginAlongRoll()));
}

TEST_F(SubMeshGeneratorTest, CapUsesTheLastFaceFacingTheGrowth) {
    auto faces = SpiralFaces(91);
    cap->GenerateMesh(faces, 91);  // last face at 90 degrees: d = -z, growth towards -y
    const engine::Mesh& m = *cap->Mesh();
    const CrossSectionFace& last = faces[90];
    Vector3 corners[] = {last.BottomRightPosition(), last.TopRightPosition(), last.TopLeftPosition(),
                         last.BottomLeftPosition()};
    ASSERT_EQ(m.VertexCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.Vertices()[i], corners[i]) << i;
        // Approximate, because the cosine of 90 degrees is not exactly zero in float and tilts the
        // normal a little.
        EXPECT_TRUE(engine::Approximately(m.Normals()[i], Vector3(0, -1, 0)));
    }
    EXPECT_EQ(std::vector<int32_t>(m.Triangles().begin(), m.Triangles().end()),
              (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
    float v = last.DistanceToOriginAlongRoll();
    EXPECT_EQ(m.Uvs()[0], engine::Vector2(0, v));  // bottom right
    EXPECT_EQ(m.Uvs()[1], engine::Vector2(1, v));  // top right
}

// The tilt is steepest at radius 1, where the slope is 1 / (2 pi), about 0.159, or 9 degrees. Its
// cosine is about 0.988, so 0.98 leaves a little room while a flipped triangle, near -1, fails
// clearly.
TEST_F(SubMeshGeneratorTest, WindingMatchesNormalsOnEverySurface) {
    // radius 1 growing 1/360 per degree: surfaces tilt by up to 9 degrees
    auto faces = SpiralFaces(400);
    BuildAll(faces, 400);
    for (auto* g :
         std::initializer_list<SubMeshGenerator*>{outside.get(), inside.get(), side.get(), cap.get()}) {
        // The winding check succeeds on a mesh without triangles, so an empty one has to be ruled
        // out first.
        ASSERT_GT(g->Mesh()->Triangles().size(), 0u);
        EXPECT_TRUE(curlwood::test::WindingMatchesNormals(*g->Mesh(), 0.98f));
    }
}

TEST_F(SubMeshGeneratorTest, SmallerRebuildLeavesNoStaleVertices) {
    auto faces = SpiralFaces(50);
    BuildAll(faces, 50);
    // Re-place the faces (clears their indices), then build fewer of them.
    auto fewer = SpiralFaces(50);
    // The same generators still hold meshes for 50 faces, 100 outside vertices and 200 on the
    // sides. Five faces must cut these to 10 and 20, with no index pointing past the new end.
    BuildAll(fewer, 5);
    EXPECT_EQ(outside->Mesh()->VertexCount(), 10);
    EXPECT_EQ(side->Mesh()->VertexCount(), 20);
    for (int32_t i : side->Mesh()->Triangles()) EXPECT_LT(i, 20);
    // The right count alone could hide old positions, so each vertex must match a corner of one of
    // the five valid faces.
    for (Vector3 p : outside->Mesh()->Vertices()) {
        bool fromValid = false;
        for (int f = 0; f < 5; ++f)
            fromValid |= p == fewer[f].TopLeftPosition() || p == fewer[f].TopRightPosition();
        EXPECT_TRUE(fromValid);
    }
}

TEST_F(SubMeshGeneratorTest, DisposeDestroysTheChildAndTheMesh) {
    auto faces50 = SpiralFaces(50);
    BuildAll(faces50, 50);
    engine::Ref<engine::GameObject> child = outside->RootObject();
    // Whoever still holds the mesh (its filter until the end of the frame, an
    // upload on its way) sees it empty, not the roll it showed.
    std::shared_ptr<engine::Mesh> held = outside->Mesh();
    ASSERT_GT(held->VertexCount(), 0);
    outside->Dispose();
    EXPECT_EQ(outside->Mesh(), nullptr);
    EXPECT_EQ(held->VertexCount(), 0);
    EXPECT_TRUE(held->Triangles().empty());
    StepFrames(1);
    EXPECT_FALSE(child);
    outside->Dispose();  // nothing left to release
    auto faces = SpiralFaces(3);
    outside->GenerateMesh(faces, 3);  // a late build draws into nothing
}
