// The shovel's probes and damage states: what breaks it and when, what a
// break takes away, the repair and its blinking invincibility, coins and the
// level's end point.
#include "engine/physics/Rigidbody.h"
#include "game/core/SystemEntry.h"
#include "game/core/SystemID.h"
#include "game/roll/RollMeshGenerator.h"
#include "game/shovel/CoinChecker.h"
#include "game/shovel/ShovelComponentFactory.h"
#include "game/shovel/ShovelInvincible.h"
#include "game/shovel/ShovelLevelEndPointCheck.h"
#include "game/shovel/ShovelMovement.h"
#include "game/shovel/ShovelRepair.h"
#include "tests/game/shovel/ShovelWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace {

using namespace game;
using ID = EntityComponentID;

/// The test scene's shovel (model, movement, paring, wall, block and coin checks) on a long stick.
class ShovelChecksTest : public curlwood::test::ShovelWorld {
protected:
    // The order matters: the stick and the components come first, then the wait for the model, and
    // last the reset. The components already run during that wait, so the shovel goes back to the
    // origin and the listener is emptied only afterwards. A failed ASSERT here makes GoogleTest
    // skip the test body, so tests may use shovel and model unchecked.
    void SetUp() override {
        ShovelWorld::SetUp();
        shovel = ShowShovel();
        ASSERT_NE(shovel, nullptr);
        AddStick(-5, 80, RollSetting());
        ShovelComponentFactory::AddTestSceneComponents(shovel);
        model = WaitForModel(shovel);
        ASSERT_NE(model, nullptr);
        StepFrames(1);
        shovel->CachedTransform()->SetPosition(engine::vec3::zero);
        listener->Clear();
    }
    engine::GameObject* AddWall(float z) {
        // z is the box's centre: with a depth of 0.2, a wall at 4 has its near face at 3.9.
        return AddBox("WallChecker", engine::Layers::WallBreakChecker, z, engine::Vector3(4, 3, 0.2f));
    }
    engine::GameObject* AddBlock(float z) {
        return AddBox("Block", engine::Layers::BlockOnStick, z, engine::Vector3(1.6f, 0.8f, 0.6f));
    }
    float Z() const { return shovel->CachedTransform()->Position().z; }
    // Walks the whole list because ContainComponent cannot tell one component from two with the
    // same ID.
    int CountOf(int id) const {
        int n = 0;
        for (EntityComponentBase* c : shovel->SortedComponents())
            if (c->ID() == id) ++n;
        return n;
    }
    // Puts the wall at an absolute z of 2, so it must be called while the shovel is still near the
    // origin. A failed ASSERT returns only from this helper, not from the test that called it.
    void BreakOnAWall() {
        AddWall(2);
        for (int i = 0; i < 60 && !shovel->ContainComponent(ID::ShovelBroken); ++i) StepFrames(1);
        ASSERT_TRUE(shovel->ContainComponent(ID::ShovelBroken));
        StepFrames(1);
    }
    ShovelEntity* shovel = nullptr;
    ShovelModel* model = nullptr;
};

struct ObstacleCase {
    const char* what;
    bool wall;  ///< else a block on the stick
    bool paring;
    bool breaks;
};

void PrintTo(const ObstacleCase& c, std::ostream* os) {
    *os << c.what;
}

// WithParamInterface adds only the parameter access; TestWithParam would bring in a second
// ::testing::Test base beside the one from ShovelChecksTest.
class ShovelObstacleTest : public ShovelChecksTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(ShovelObstacleTest, BreaksOrPasses) {
    const ObstacleCase& c = GetParam();
    if (c.wall)
        AddWall(4);
    else
        AddBlock(4);
    // Watches the roll's object past its destruction: the last check expects this reference to
    // read null, where a raw pointer would dangle.
    engine::Ref<engine::GameObject> roll;
    if (c.paring) {
        TouchDown();
        StepFrames(1);
        ASSERT_LT(StepUntilGrowing(shovel), 10);
        roll = Pare(shovel)->CurrentRollMeshGenerator()->MeshRoot()->gameObject();
    }
    // 2 s: far past the obstacle unless it stops the shovel.
    for (int i = 0; i < 120 && !shovel->ContainComponent(ID::ShovelBroken); ++i) StepFrames(1);
    StepFrames(2);
    EXPECT_EQ(shovel->ContainComponent(ID::ShovelBroken), c.breaks);
    if (!c.breaks) {
        EXPECT_GT(Z(), 6);
        EXPECT_EQ(listener->Count("OnShovelBroken"), 0);
        return;
    }
    EXPECT_EQ(listener->Count("OnShovelBroken"), 1);
    EXPECT_LT(Z(), 4);
    // The break takes movement, paring and coins; only the check that fired goes with them.
    for (int id : {ID::ShovelMovement, ID::ShovelPare, ID::CoinChecker})
        EXPECT_FALSE(shovel->ContainComponent(id)) << id;
    // Both lines follow from the case. With c.wall true the wall check must be gone (false differs
    // from true) and the block check present; with c.wall false it is the other way round.
    EXPECT_NE(shovel->ContainComponent(ID::ShovelBlockWallCheck), c.wall);
    EXPECT_EQ(shovel->ContainComponent(ID::ShovelBlockOnStickCheck), c.wall);
    EXPECT_TRUE(shovel->ContainComponent(ID::ShovelInput));
    EXPECT_TRUE(SystemEntry::ContainSystem(SystemID::ReviveSystem));
    // The model flies apart backwards.
    EXPECT_FALSE(model->ViewRootObject()->ActiveSelf());
    ASSERT_FALSE(model->breakPiecesRigidbodyList.empty());
    EXPECT_TRUE(model->breakPiecesRootObject->ActiveSelf());
    EXPECT_LT(model->breakPiecesRigidbodyList[0]->Velocity().z, 0);
    if (c.paring) {
        // The growing roll is disposed, never thrown nor scored.
        EXPECT_EQ(listener->Count("OnRollStartGenerate"), 1);
        EXPECT_EQ(listener->Count("OnRollGenerated"), 0);
        EXPECT_EQ(roll.Get(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Obstacles, ShovelObstacleTest,
                         ::testing::Values(ObstacleCase{"wall, blade up", true, false, true},
                                           ObstacleCase{"wall, paring", true, true, true},
                                           ObstacleCase{"block on the stick, blade up", false, false, false},
                                           ObstacleCase{"block on the stick, paring", false, true, true}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // be unique in the suite: "wall, blade up" becomes wall__blade_up.
                             std::string n = info.param.what;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// Breaks and repairs the same shovel twice, once by each obstacle, because each break removes a
// different check. A repair that added both checks regardless would show up as a count of 2.
TEST_F(ShovelChecksTest, ARepairAfterEitherObstacleLeavesOneOfEachCheck) {
    for (bool wall : {true, false}) {
        SCOPED_TRACE(wall ? "broken on a wall" : "broken on a block on the stick");
        shovel->CachedTransform()->SetPosition(engine::Vector3(0, 0, wall ? 0 : 20));
        engine::GameObject* obstacle = wall ? AddWall(Z() + 2) : AddBlock(Z() + 2);
        if (!wall) {
            TouchDown();  // a block breaks only a blade that is down
            StepFrames(1);
        }
        for (int i = 0; i < 60 && !shovel->ContainComponent(ID::ShovelBroken); ++i) StepFrames(1);
        ASSERT_TRUE(shovel->ContainComponent(ID::ShovelBroken));
        // ShovelInput survives the break and keeps counting fingers, so the finger from the block
        // round is lifted here. In the wall round none is down, and the surplus release leaves the
        // count at zero.
        TouchUp();
        StepFrames(1);
        engine::Object::Destroy(obstacle);
        engine::LogCapture log;
        shovel->AddComponent<ShovelRepair>();
        StepFrames(1);
        for (int id : {ID::ShovelBlockWallCheck, ID::ShovelBlockOnStickCheck})
            EXPECT_EQ(CountOf(id), 1) << id;
        // The message after the check is evaluated only when it fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
        // Let the invincibility run out before the next break.
        for (int i = 0; i < 240 && shovel->ContainComponent(ID::ShovelInvincible); ++i) StepFrames(1);
    }
}

TEST_F(ShovelChecksTest, RepairAddsOnlyTheMissingCheckAndBlinksForThreeSeconds) {
    BreakOnAWall();
    ASSERT_FALSE(shovel->ContainComponent(ID::ShovelBlockWallCheck));
    ASSERT_TRUE(shovel->ContainComponent(ID::ShovelBlockOnStickCheck));

    engine::LogCapture log;
    shovel->AddComponent<ShovelRepair>();
    // No frame has run since the repair was added, so the view and the pieces must be switched
    // back during AddComponent itself.
    EXPECT_TRUE(model->ViewRootObject()->ActiveSelf());
    EXPECT_FALSE(model->breakPiecesRootObject->ActiveSelf());
    StepFrames(1);
    for (int id : {ID::ShovelBlockWallCheck, ID::ShovelBlockOnStickCheck, ID::ShovelMovement, ID::ShovelPare,
                   ID::CoinChecker, ID::ShovelInvincible})
        EXPECT_EQ(CountOf(id), 1) << id;
    EXPECT_FALSE(shovel->ContainComponent(ID::ShovelBroken));
    EXPECT_FALSE(shovel->ContainComponent(ID::ShovelRepair));
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    EXPECT_EQ(listener->Count("OnShovelRepair"), 1);

    // Paring through a block and past the wall that broke it: both ignored while invincible.
    AddBlock(Z() + 3);
    TouchDown();
    std::vector<int> toggles;
    bool visible = model->ViewRootObject()->ActiveSelf();
    int frame = 0, shieldShown = 0;
    // The cap of 240 frames is 4 s, so invincibility that never ended would fail the duration
    // check below and not hang the test.
    for (; frame < 240 && shovel->ContainComponent(ID::ShovelInvincible); ++frame) {
        StepFrames(1);
        if (model->ViewRootObject()->ActiveSelf() != visible) {
            visible = !visible;
            toggles.push_back(frame);
        }
        // The shield stays on while the view blinks: the cue never flickers away.
        if (model->invincibleCueObject && model->invincibleCueObject->ActiveInHierarchy()) ++shieldShown;
    }
    ASSERT_NE(model->invincibleCueObject, nullptr) << "the shovel model has a shield";
    EXPECT_GE(shieldShown, frame - 1);
    StepFrames(1);
    EXPECT_FALSE(model->invincibleCueObject->ActiveSelf()) << "the shield goes with the invincibility";
    EXPECT_FALSE(shovel->ContainComponent(ID::ShovelBroken));
    EXPECT_TRUE(Pare(shovel)->Paring());
    // 3 s at 60 frames a second, a toggle every 0.1 s (6 frames, 7 where rounding falls short).
    EXPECT_NEAR(frame, 180, 2);
    // 180 frames at 6 apiece give at most 30 toggles. Longer gaps lower that: 16 gaps of 6 and 12
    // of 7 also fill 180 frames, with 28.
    EXPECT_GE(toggles.size(), 28u);
    EXPECT_LE(toggles.size(), 30u);
    for (size_t i = 1; i < toggles.size(); ++i) {
        EXPECT_GE(toggles[i] - toggles[i - 1], 6) << i;
        EXPECT_LE(toggles[i] - toggles[i - 1], 7) << i;
    }
    EXPECT_TRUE(model->ViewRootObject()->ActiveSelf());

    // Vulnerable again: the next wall breaks it.
    AddWall(Z() + 1);
    StepFrames(20);
    EXPECT_TRUE(shovel->ContainComponent(ID::ShovelBroken));
}

// An invincibleTime of 0 means no countdown, not an instant end: the component outlasts 240 frames
// (4 s, where the timed one ends after 3) and its timer stays at 0 until it is removed.
TEST_F(ShovelChecksTest, InvincibilityWithoutATimeLastsUntilRemoved) {
    shovel->shovelSetting->invincibleTime = 0;
    auto* invincible = shovel->AddComponent<ShovelInvincible>(shovel->ShovelSetting());
    StepFrames(240);
    EXPECT_TRUE(shovel->ContainComponent(ID::ShovelInvincible));
    EXPECT_FLOAT_EQ(invincible->InvincibleCountDownTimer(), 0);
    shovel->RemoveComponent(invincible);
    EXPECT_TRUE(model->ViewRootObject()->ActiveSelf());
}

// Starts without the test scene's components, so each test adds just the one it is about. Without
// movement the shovel stays put and the distances hold.
class ShovelProbeTest : public curlwood::test::ShovelWorld {
protected:
    void SetUp() override {
        ShovelWorld::SetUp();
        shovel = ShowShovel();
        ASSERT_NE(shovel, nullptr);
    }
    ShovelEntity* shovel = nullptr;
};

TEST_F(ShovelProbeTest, TwelveCoinsInRangeArePickedTenThenTwo) {
    std::vector<Coin*> coins;
    for (int i = 0; i < 12; ++i) {
        // Spaces the coins 30 degrees apart on a circle of radius 1.5: i = 3 gives 90 degrees, so
        // x is 0 and z is 1.5.
        float a = i * 6.2831853f / 12;
        // Inside the coin sphere, outside the shovel's own trigger.
        coins.push_back(AddCoin(engine::Vector3(1.5f * std::cos(a), 0.5f, 1.5f * std::sin(a))));
    }
    AddCoin(engine::Vector3(0, 0.5f, 4));  // out of reach
    shovel->AddComponent<CoinChecker>(shovel->CachedTransform(), shovel->ShovelSetting());
    StepFrames(1);  // joins the update list
    std::vector<int> pickedPerFrame;
    int before = 0;
    for (int f = 0; f < 3; ++f) {
        StepFrames(1);
        int picked = 0;
        for (Coin* c : coins) picked += c->isPicked;
        // The sums are running totals, 10, 12 and 12, so the differences from the frame before
        // give 10, 2 and 0.
        pickedPerFrame.push_back(picked - before);
        before = picked;
    }
    EXPECT_EQ(pickedPerFrame, (std::vector<int>{10, 2, 0}));
    StepFrames(1);
    EXPECT_EQ(listener->Count("OnPickCoin"), 12);
}

// No CoinChecker is added here, so the pick must come from the shovel's own trigger as movement
// carries it over the coin.
TEST_F(ShovelProbeTest, ACoinOnThePathIsPickedByTheShovelItself) {
    Coin* coin = AddCoin(engine::Vector3(0, 0.5f, 3));
    shovel->AddComponent(ShovelMovement::Create(shovel->CachedTransform(), shovel->ShovelSetting()));
    StepFrames(50);
    EXPECT_TRUE(coin->isPicked);
    EXPECT_EQ(listener->Count("OnPickCoin"), 1);
}

TEST_F(ShovelProbeTest, EndPointIsReportedEveryFrameItIsWithinOneUnitAhead) {
    AddBox("LevelEndPoint", engine::Layers::LevelEndPoint, 1.6f, engine::Vector3(4, 2, 0.2f));  // face at 1.5
    // From z = 0 the face at 1.5 is outside the range of 1.0; moved to 0.6, the shovel has 0.9 to
    // go and the reports start.
    shovel->AddComponent<ShovelLevelEndPointCheck>(shovel->CachedTransform(), 1.0f);
    StepFrames(4);
    EXPECT_EQ(listener->Count("OnShovelReachLevelEndPoint"), 0);
    shovel->CachedTransform()->SetPosition(engine::Vector3(0, 0, 0.6f));
    StepFrames(4);
    // Three reports in four frames leave room for one frame of delay; a probe that reported only
    // once would fail.
    EXPECT_GE(listener->Count("OnShovelReachLevelEndPoint"), 3);
}

}  // namespace
