// Level segments pass their hooks to their elements in list order; the
// segment's length is its end marker's local z; terrains chain end to end.
#include "game/level/LevelSegment.h"

#include "engine/core/GameObject.h"
#include "game/entities/LevelSegmentElement.h"
#include "game/level/TerrainEntity.h"
#include "tests/support/Near.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace game;
using curlwood::test::Near;
using engine::GameObject;
using engine::Vector3;

namespace {

// Shared log for the recording elements. It outlives each fixture, so SetUp empties it, or entries
// from one test would show up in the next.
std::vector<std::string> gHooks;

class RecordingElement : public LevelSegmentElement {
public:
    std::string tag;
    void OnSegmentInit() override { gHooks.push_back(tag + ".init"); }
    void OnSegmentShow() override { gHooks.push_back(tag + ".show"); }
    void OnSegmentHide() override { gHooks.push_back(tag + ".hide"); }
};

class LevelSegmentTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        gHooks.clear();
        segment = GameObject::Create("Segment")->AddComponent<LevelSegment>();
    }
    // Parents the new object under the segment but leaves `elemnts` alone, so a test must list the
    // element itself before any hook can reach it.
    RecordingElement* Element(const char* tag) {
        auto* e = GameObject::Create(tag, segment->transform())->AddComponent<RecordingElement>();
        e->tag = tag;
        return e;
    }
    LevelSegment* segment = nullptr;
};

}  // namespace

TEST_F(LevelSegmentTest, HooksReachEveryElementInListOrderEachTime) {
    RecordingElement* a = Element("a");
    RecordingElement* b = Element("b");
    // List order, not child order; a hole in the list is skipped.
    segment->elemnts = {b, nullptr, a};
    segment->OnInit({});
    segment->OnShow({});
    segment->OnHide(false, {});
    // A second show after the hide checks that the show hooks run again, not just the first time.
    segment->OnShow({});
    // Two listed elements times four calls gives eight entries. `b` comes first in each pair
    // although `a` was created first, and the null entry adds nothing.
    EXPECT_EQ(gHooks, (std::vector<std::string>{"b.init", "a.init", "b.show", "a.show", "b.hide", "a.hide",
                                                "b.show", "a.show"}));
    EXPECT_TRUE(segment->Available());
}

TEST_F(LevelSegmentTest, AnEmptySegmentShowsAndHidesWithoutTouchingAnything) {
    // Being a child of the segment is not enough: `elemnts` stays empty, so the log must too.
    RecordingElement* loose = Element("loose");  // a child that is not in the list
    (void)loose;
    segment->OnInit({});
    segment->OnShow({});
    segment->OnHide(false, {});
    EXPECT_TRUE(gHooks.empty());
    // The last call was a hide, so the segment is unavailable, whereas the test above ends on a
    // show.
    EXPECT_FALSE(segment->Available());
}

TEST_F(LevelSegmentTest, SegmentLengthIsTheEndMarkersLocalZWhereverItStands) {
    struct Case {
        Vector3 marker;
        Vector3 segmentPosition;
        float length;
        const char* what;
    } cases[] = {
        {{0, 0, 20}, {0, 0, 0}, 20, "on the axis"},
        {{3.5f, -2, 12.25f}, {0, 0, 0}, 12.25f, "off the axis in x and y"},
        {{-7, 4, 40}, {5, 1, 300}, 40, "a segment placed far along the level"},
        {{1, 1, 0}, {0, 0, 0}, 0, "a marker at the near end"},
    };
    // Each pass adds another "End" child and the earlier ones stay, so the length has to follow
    // `segmentEndTrans` and not a search by name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* end = GameObject::Create("End", segment->transform());
        segment->transform()->SetPosition(c.segmentPosition);
        // Set in local space after the segment has moved. In the third case the segment is at z =
        // 300 and the marker at world z = 340, yet the length is 40.
        end->transform()->SetLocalPosition(c.marker);
        segment->segmentEndTrans = end->transform();
        EXPECT_FLOAT_EQ(segment->SegmentLength(), c.length);
    }
    // With no marker the length is zero.
    segment->segmentEndTrans = nullptr;
    EXPECT_EQ(segment->SegmentLength(), 0.0f);
    segment->type = SegmentType::Special;
    EXPECT_EQ(segment->Type(), SegmentType::Special);
    EXPECT_EQ(static_cast<int>(SegmentType::End), 2);
}

TEST_F(LevelSegmentTest, ATerrainAppendedToAnotherStartsWhereTheOtherEnds) {
    auto* first = GameObject::Create("Terrain")->AddComponent<TerrainEntity>();
    auto* second = GameObject::Create("Terrain")->AddComponent<TerrainEntity>();
    first->terrainLength = 40;
    first->transform()->SetPosition({0, 0, -40});
    // Starts off on all three axes, so the append must replace the whole position: z becomes -40 +
    // 40 = 0, and x and y end at 0 too.
    second->transform()->SetPosition({3, 2, 999});
    second->AppendToAnotherTerrain(*first);
    EXPECT_TRUE(Near(second->transform()->Position(), {0, 0, 0}));
    EXPECT_FLOAT_EQ(first->TerrainLength(), 40);
}
