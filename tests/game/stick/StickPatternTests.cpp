#include "game/stick/StickPattern.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/stick/StickCollidePart.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace game;
using engine::Vector3;

namespace {

/// A stretch as [start, end] with its depths and visibility.
struct Span {
    float start, end, startDepth, endDepth;
    bool visible;
};

class StickPatternTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::GameObject* go = engine::GameObject::Create("Stick_0");
        go->transform()->SetPosition(Vector3(0, 1, 100));  // the pattern starts at world z 100
        pattern = go->AddComponent<StickPattern>();
        pattern->patternLength = 10;
        engine::GameObject* parent = engine::GameObject::Create("Groove", go->transform());
        pattern->grooveMeshParent = parent->transform();
        pattern->OnSegmentInit();
        pattern->OnSegmentShow();
    }
    Vector3 At(float localZ) const { return Vector3(0.3f, 1, 100 + localZ); }
    StickGrooveGenerator& Gen() { return *pattern->GrooveGenerator(); }
    /// The live stretches, in creation order.
    std::vector<Span> Live() {
        std::vector<Span> out;
        for (auto& g : Gen().GrooveMeshList())
            if (!g->IsDisposed())
                out.push_back({g->StartLocalPositionZ(), g->EndLocalPositionZ(), g->StartDepth(),
                               g->EndDepth(), g->Visible()});
        return out;
    }
    static void ExpectSpans(const std::vector<Span>& got, const std::vector<Span>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].start, want[i].start, 1e-4f) << "stretch " << i;
            EXPECT_NEAR(got[i].end, want[i].end, 1e-4f) << "stretch " << i;
            EXPECT_FLOAT_EQ(got[i].startDepth, want[i].startDepth) << "stretch " << i;
            EXPECT_FLOAT_EQ(got[i].endDepth, want[i].endDepth) << "stretch " << i;
            EXPECT_EQ(got[i].visible, want[i].visible) << "stretch " << i;
        }
    }
    StickPattern* pattern = nullptr;
};

}  // namespace

TEST_F(StickPatternTest, ShownPatternHasOneFullLid) {
    ExpectSpans(Live(), {{0, 10, 0, 0, true}});
    EXPECT_EQ(Gen().CurrentNormalGrooveMesh()->GrooveObject()->transform()->Parent(),
              pattern->GrooveMeshParent());
    EXPECT_EQ(Gen().CurrentParingGrooveMesh(), nullptr);
}

TEST_F(StickPatternTest, StartSnapsNearTheBeginning) {
    // stretches in creation order: the lid ahead, the frozen lid behind, the pared floor
    struct Case {
        float z;
        std::vector<Span> expected;
    } cases[] = {
        // within half a unit: starts at 0 and the empty frozen lid is hidden
        {0.3f, {{0, 10, 0, 0, true}, {0, 0, 0, 0, false}, {0, 0, 0.5f, 0, true}}},
        // the look-ahead ray found the pattern just before the blade reached it
        {-0.05f, {{0, 10, 0, 0, true}, {0, 0, 0, 0, false}, {0, 0, 0.5f, 0, true}}},
        // further in: the passed lid stays visible
        {3, {{3, 10, 0, 0, true}, {0, 3, 0, 0, true}, {3, 3, 0.5f, 0, true}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.z);
        pattern->OnSegmentHide();
        pattern->OnSegmentShow();
        pattern->StartPareAtPosition(At(c.z), 0.5f);
        ExpectSpans(Live(), c.expected);
        EXPECT_EQ(Gen().CurrentParingGrooveMesh(), Gen().GrooveMeshList()[2].get());
    }
}

TEST_F(StickPatternTest, ParingGrowsTheFloorAndShrinksTheLid) {
    pattern->StartPareAtPosition(At(3), 0);
    pattern->ParingAtPosition(At(4), 0.3f);
    pattern->ParingAtPosition(At(5), 9.0f);  // clamped to the channel depth
    // lid [5, 10] (first created), frozen [0, 3], pared [3, 5] sloping 0 -> 2.159
    ExpectSpans(Live(), {{5, 10, 0, 0, true}, {0, 3, 0, 0, true}, {3, 5, 0, 2.159f, true}});

    // blade up: later frames draw nothing; down again freezes the gap
    pattern->StopParing(false);
    pattern->ParingAtPosition(At(6), 0.3f);
    ExpectSpans(Live(), {{5, 10, 0, 0, true}, {0, 3, 0, 0, true}, {3, 5, 0, 2.159f, true}});
    pattern->StartPareAtPosition(At(7), 0.2f);
    ExpectSpans(Live(), {{7, 10, 0, 0, true},
                         {0, 3, 0, 0, true},
                         {3, 5, 0, 2.159f, true},
                         {5, 7, 0, 0, true},
                         {7, 7, 0.2f, 0, true}});
}

TEST_F(StickPatternTest, LeavingWhileParingRunsTheFloorToTheEnd) {
    pattern->StartPareAtPosition(At(3), 0.1f);
    pattern->ParingAtPosition(At(6), 0.4f);
    pattern->StopParing(true);
    // the lid is gone, the floor reaches 10 at its last depth
    ExpectSpans(Live(), {{0, 3, 0, 0, true}, {3, 10, 0.1f, 0.4f, true}});
    EXPECT_EQ(Gen().CurrentParingGrooveMesh(), nullptr);
    EXPECT_EQ(Gen().CurrentNormalGrooveMesh(), nullptr);
    // no further start requests in this showing
    engine::LogCapture log;
    pattern->StartPareAtPosition(At(8), 0.1f);
    EXPECT_EQ(Live().size(), 2u);
    // hiding disposes the lid a second time, harmlessly
    pattern->OnSegmentHide();
    EXPECT_EQ(pattern->GrooveGenerator(), nullptr);
}

TEST_F(StickPatternTest, LeavingWithoutParingStillDestroysTheLid) {
    pattern->StartPareAtPosition(At(3), 0.1f);
    pattern->StopParing(false);
    pattern->StopParing(true);
    // passed lid and pared floor stay as they were; nothing turns into floor
    ExpectSpans(Live(), {{0, 3, 0, 0, true}, {3, 3, 0.1f, 0, true}});
}

TEST_F(StickPatternTest, HideAndShowGivesAFreshLidFromTheOldStretches) {
    pattern->StartPareAtPosition(At(3), 0.1f);
    pattern->ParingAtPosition(At(6), 0.4f);
    std::vector<engine::Ref<engine::GameObject>> old;
    for (auto& g : Gen().GrooveMeshList()) old.push_back(g->GrooveObject());
    pattern->OnSegmentHide();
    StepFrames(1);
    for (auto& o : old) {
        ASSERT_TRUE(o);  // put away, not destroyed
        EXPECT_FALSE(o->ActiveSelf());
    }
    pattern->OnSegmentShow();
    ExpectSpans(Live(), {{0, 10, 0, 0, true}});
    StepFrames(1);
    // The lid is one of the old objects, flat and whole; the others wait hidden.
    ASSERT_EQ(Gen().GrooveMeshList().size(), 1u);
    GrooveMesh* lid = Gen().GrooveMeshList()[0].get();
    EXPECT_TRUE(lid->Visible());
    EXPECT_FLOAT_EQ(lid->StartDepth(), 0);
    EXPECT_FLOAT_EQ(lid->EndDepth(), 0);
    int active = 0;
    for (engine::Transform* c : pattern->GrooveMeshParent()->Children())
        active += c->gameObject()->ActiveSelf();
    EXPECT_EQ(active, 1);
    EXPECT_EQ(pattern->GrooveMeshParent()->ChildCount(), static_cast<int>(old.size()));
    // A second paring on the reused showing cuts like the first.
    pattern->StartPareAtPosition(At(3), 0.1f);
    pattern->ParingAtPosition(At(6), 0.4f);
    ExpectSpans(Live(), {{6, 10, 0, 0, true}, {0, 3, 0, 0, true}, {3, 6, 0.1f, 0.4f, true}});
    EXPECT_EQ(pattern->GrooveMeshParent()->ChildCount(), static_cast<int>(old.size()));
}

TEST_F(StickPatternTest, CallsOnAHiddenPatternAreRefused) {
    pattern->OnSegmentHide();
    engine::LogCapture log;
    pattern->StartPareAtPosition(At(3), 0.1f);
    pattern->ParingAtPosition(At(4), 0.1f);
    pattern->StopParing(true);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
}

TEST_F(StickPatternTest, CollidePartPointsBackToItsPattern) {
    engine::GameObject* col = engine::GameObject::Create("collider", pattern->transform());
    auto* part = col->AddComponent<StickCollidePart>();
    EXPECT_EQ(part->OwnerPattern(), nullptr);
    part->ownerPattern = pattern;
    EXPECT_EQ(part->OwnerPattern(), pattern);
}
