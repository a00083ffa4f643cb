// The groove stretches of a pattern that sits somewhere in a level: where
// their objects are, which channel size and material each stretch takes,
// the floor's end depth, the snap near the pattern's start and the lid when
// the rest of the stretch is pared at once.
#include "game/stick/StickPattern.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/Near.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace game;
using engine::Vector3;

namespace {

class GrooveStretchTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Away from the origin and turned, as patterns in a level are.
        engine::GameObject* go = engine::GameObject::Create("Stick_3");
        go->transform()->SetPosition(Vector3(4, 1, 100));
        go->transform()->SetRotation(engine::AngleAxis(90, Vector3(0, 1, 0)));
        pattern = go->AddComponent<StickPattern>();
        pattern->patternLength = 10;
        pattern->grooveDepth = 2.159f;
        pattern->grooveWidth = 1.8f;
        pattern->grooveNormalMaterial = std::make_shared<engine::Material>();
        pattern->grooveParedMaterial = std::make_shared<engine::Material>();
        engine::GameObject* parent = engine::GameObject::Create("Groove", go->transform());
        parent->transform()->SetLocalPosition(Vector3(0, 0.5f, 0));
        pattern->grooveMeshParent = parent->transform();
        pattern->OnSegmentInit();
        pattern->OnSegmentShow();
    }
    /// The world point at the pattern's local z.
    Vector3 At(float localZ) const { return pattern->transform()->TransformPoint(Vector3(0.3f, 0, localZ)); }
    StickGrooveGenerator& Gen() { return *pattern->GrooveGenerator(); }
    StickPattern* pattern = nullptr;
};

}  // namespace

TEST_F(GrooveStretchTest, EveryStretchSitsOnItsParentWithTheChannelSizeAndItsMaterial) {
    pattern->StartPareAtPosition(At(3), 0.2f);
    pattern->ParingAtPosition(At(5), 0.6f);
    const auto& list = Gen().GrooveMeshList();
    struct Case {
        const char* name;
        const GrooveMesh* stretch;
        const engine::Material* material;
    } cases[] = {
        {"lid ahead", list[0].get(), pattern->grooveNormalMaterial.get()},
        {"frozen lid", list[1].get(), pattern->grooveNormalMaterial.get()},
        {"pared floor", list[2].get(), pattern->grooveParedMaterial.get()},
    };
    ASSERT_EQ(list.size(), 3u);
    engine::Transform* parent = pattern->GrooveMeshParent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Transform* t = c.stretch->GrooveObject()->transform();
        EXPECT_EQ(t->Parent(), parent);
        EXPECT_EQ(t->LocalPosition(), Vector3(0));
        EXPECT_TRUE(engine::Approximately(t->LocalRotation(), engine::IdentityRotation()));
        EXPECT_TRUE(curlwood::test::Near(t->Position(), parent->Position()));
        EXPECT_FLOAT_EQ(c.stretch->GrooveDepth(), 2.159f);
        EXPECT_FLOAT_EQ(c.stretch->Width(), 1.8f);
        EXPECT_EQ(c.stretch->GrooveObject()->GetComponent<engine::MeshRenderer>()->material(), c.material);
        // the wall reaches the channel bottom, the strip spans the channel width
        auto v = c.stretch->Mesh()->Vertices();
        EXPECT_FLOAT_EQ(v[0].y, -2.159f);
        EXPECT_FLOAT_EQ(v[0].x, -0.9f);
        EXPECT_FLOAT_EQ(v[3].x, 0.9f);
    }
}

TEST_F(GrooveStretchTest, TheFloorEndsAtTheDepthOfTheBladeClampedToTheChannel) {
    struct Case {
        float depth, expected;
    } cases[] = {
        {0.3f, 0.3f},
        {2.159f, 2.159f},  // exactly the channel depth
        {9, 2.159f},       // deeper than the channel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        pattern->OnSegmentHide();
        pattern->OnSegmentShow();
        pattern->StartPareAtPosition(At(3), 0.1f);
        pattern->ParingAtPosition(At(5), c.depth);
        GrooveMesh* floor = Gen().CurrentParingGrooveMesh();
        ASSERT_NE(floor, nullptr);
        EXPECT_FLOAT_EQ(floor->EndDepth(), c.expected);
        EXPECT_NEAR(floor->EndLocalPositionZ(), 5, 1e-4f);
        auto v = floor->Mesh()->Vertices();
        for (int i : {5, 6}) {
            EXPECT_FLOAT_EQ(v[i].y, -c.expected) << i;
            EXPECT_NEAR(v[i].z, 5, 1e-4f) << i;
        }
        for (int i : {4, 7}) EXPECT_FLOAT_EQ(v[i].y, -0.1f) << i;  // the start stays at the first depth
        EXPECT_NEAR(Gen().CurrentNormalGrooveMesh()->StartLocalPositionZ(), 5, 1e-4f);
    }
}

TEST_F(GrooveStretchTest, AStartSnapsToThePatternStartOnlyBelowHalfAUnit) {
    struct Case {
        float z;
        float start;         ///< where the pared floor begins
        bool frozenVisible;  ///< the passed lid between the old lid start and it
    } cases[] = {
        {0.49f, 0, false},
        {0.5f, 0.5f, true},
        {0.51f, 0.51f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        pattern->OnSegmentHide();
        pattern->OnSegmentShow();
        Gen().StartParingGrooveAtPosition(c.z, 0.2f);  // local z, exactly
        const auto& list = Gen().GrooveMeshList();
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[2]->StartLocalPositionZ(), c.start);
        EXPECT_EQ(list[0]->StartLocalPositionZ(), c.start);
        EXPECT_EQ(list[1]->EndLocalPositionZ(), c.start);
        EXPECT_EQ(list[1]->Visible(), c.frozenVisible);
        EXPECT_TRUE(list[2]->Visible());
    }
}

TEST_F(GrooveStretchTest, ParingTheRestMovesTheLidStartWithTheFloorEnd) {
    pattern->StartPareAtPosition(At(3), 0.2f);
    pattern->ParingAtPosition(At(5), 0.6f);
    GrooveMesh* lid = Gen().CurrentNormalGrooveMesh();
    GrooveMesh* floor = Gen().CurrentParingGrooveMesh();
    Gen().ParingGroove(8.0f);
    EXPECT_EQ(lid->StartLocalPositionZ(), 8.0f);
    EXPECT_EQ(lid->EndLocalPositionZ(), 10.0f);
    EXPECT_EQ(floor->EndLocalPositionZ(), 8.0f);
    EXPECT_FLOAT_EQ(floor->EndDepth(), 0.6f);  // the depths stay
    EXPECT_FLOAT_EQ(floor->StartDepth(), 0.2f);
}
