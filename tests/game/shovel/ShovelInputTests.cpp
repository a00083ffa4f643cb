// Touches to paring: the digging handshake with the model's animator, and
// finger counting.
#include "game/shovel/ShovelComponentFactory.h"
#include "game/shovel/ShovelInput.h"
#include "tests/game/shovel/ShovelWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace game;
using curlwood::test::kStep;

class ShovelInputTest : public curlwood::test::ShovelWorld {
protected:
    void SetUp() override {
        ShovelWorld::SetUp();
        shovel = ShowShovel();
        ASSERT_NE(shovel, nullptr);
        AddStick(-5, 60, RollSetting());
        ShovelComponentFactory::AddTestSceneComponents(shovel);
        model = WaitForModel(shovel);
        ASSERT_NE(model, nullptr);
        StepFrames(2);
        input = shovel->GetComponent<ShovelInput>(EntityComponentID::ShovelInput);
        listener->Clear();
    }
    ShovelEntity* shovel = nullptr;
    ShovelModel* model = nullptr;
    ShovelInput* input = nullptr;
};

TEST_F(ShovelInputTest, ReleaseBeforeTheDiggingStateCutsNothingAndAHeldTouchCutsAtOnce) {
    // Down and up delivered together: released before the animator ever ran.
    TouchDown();
    TouchUp();
    StepFrames(30);
    EXPECT_FALSE(Pare(shovel)->Paring());
    EXPECT_EQ(Pare(shovel)->CurrentRollMeshGenerator(), nullptr);
    EXPECT_EQ(listener->Count("OnRollStartGenerate"), 0);
    EXPECT_EQ(listener->Count("OnRollGenerated"), 0);

    // Held: the touch reaches the shovel in the next frame; the blade drops
    // into the wood at once, and the cut still waits for the animator to
    // say so (the handshake), one frame or two, never more.
    TouchDown();
    StepFrames(1);
    ASSERT_TRUE(Pare(shovel)->Paring());
    int frames = StepUntilGrowing(shovel);
    EXPECT_GE(frames, 0);
    EXPECT_LE(frames, 2);
    EXPECT_TRUE(model->IsDiggingAnimationPlaying());
}

TEST_F(ShovelInputTest, TwoFingersDownOneLiftedKeepsParing) {
    TouchDown();
    TouchDown();
    StepFrames(1);
    ASSERT_LT(StepUntilGrowing(shovel), 60);
    RollMeshGenerator* roll = Pare(shovel)->CurrentRollMeshGenerator();
    TouchUp();
    StepFrames(5);
    EXPECT_EQ(input->TouchCount(), 1);
    EXPECT_TRUE(Pare(shovel)->Paring());
    EXPECT_EQ(Pare(shovel)->CurrentRollMeshGenerator(), roll);
    EXPECT_EQ(listener->Count("OnRollGenerated"), 0);

    TouchUp();
    StepFrames(2);
    EXPECT_EQ(input->TouchCount(), 0);
    EXPECT_FALSE(Pare(shovel)->Paring());
    EXPECT_EQ(Pare(shovel)->CurrentRollMeshGenerator(), nullptr);
    EXPECT_EQ(listener->Count("OnRollGenerated"), 1);
}

TEST_F(ShovelInputTest, SurplusReleaseStaysAtZeroAndStillStopsParing) {
    // Paring started without a counted finger (as after a lost touch-down).
    Pare(shovel)->StartPare();
    ASSERT_LT(StepUntilGrowing(shovel), 60);
    TouchUp();
    StepFrames(2);
    EXPECT_EQ(input->TouchCount(), 0);
    EXPECT_FALSE(Pare(shovel)->Paring());
    EXPECT_EQ(listener->Count("OnRollGenerated"), 1);

    TouchUp();  // nothing to stop: harmless
    StepFrames(2);
    EXPECT_EQ(input->TouchCount(), 0);
    EXPECT_EQ(listener->Count("OnRollGenerated"), 1);

    // The count did not go below zero: one finger starts paring again.
    TouchDown();
    StepFrames(1);
    EXPECT_EQ(input->TouchCount(), 1);
    EXPECT_TRUE(Pare(shovel)->Paring());
}

TEST_F(ShovelInputTest, DetachedInputNoLongerHearsTouches) {
    shovel->RemoveComponent(EntityComponentID::ShovelInput);
    StepFrames(1);
    TouchDown();
    StepFrames(2);
    EXPECT_FALSE(Pare(shovel)->Paring());
}

}  // namespace
