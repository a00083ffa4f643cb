// The test entrance: shovel and camera shown, the control form open, ten
// test segments strung along z (each after the previous one's length plus
// 50), and the common questions answered as in a started run.
#include "game/camera/CameraEntity.h"
#include "game/core/CommonUtility.h"
#include "game/core/SystemEntry.h"
#include "game/data/SettingUtility.h"
#include "game/flow/ProcedureTest.h"
#include "game/level/LevelSegment.h"
#include "game/level/TestLevelGenerateSystem.h"
#include "game/ui/FormType.h"
#include "game/ui/UIUtility.h"
#include "tests/support/TestSceneWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

class ProcedureTestTest : public curlwood::test::TestSceneFixture {
protected:
    TestLevelGenerateSystem* Generator() const {
        return SystemEntry::GetSystem<TestLevelGenerateSystem>(SystemID::LevelGenerateSystem);
    }
};

TEST_F(ProcedureTestTest, ShowsTheShovelAndCameraAndAnswersAsAStartedRun) {
    ASSERT_TRUE(StepUntilShovel());
    EXPECT_TRUE(CommonUtility::IsGameStarted());
    ASSERT_NE(CommonUtility::GetCurrentCameraEntity(), nullptr);
    EXPECT_TRUE(
        CommonUtility::GetCurrentCameraEntity()->ContainComponent(EntityComponentID::CameraFocusShovel));
    EXPECT_TRUE(Shovel()->ContainComponent(EntityComponentID::ShovelMovement));
    EXPECT_FALSE(Shovel()->ContainComponent(EntityComponentID::ShovelLevelEndPointCheck));
    EXPECT_NEAR(Shovel()->CachedTransform()->Forward().z, 1, 1e-5);
    // No saved game, no settings: the procedure runs without them.
    EXPECT_EQ(CommonUtility::CurrentLevel(), 0);
    EXPECT_EQ(SettingUtility::GameSetting(), nullptr);
    EXPECT_TRUE(UIUtility::IsFormOpened(FormType::ControlForm));
    EXPECT_TRUE(SystemEntry::ContainSystem(SystemID::GeneratedRollManageSystem));
}

TEST_F(ProcedureTestTest, TestSegmentsFollowEachOtherByTheirLengthPlusFifty) {
    ASSERT_TRUE(StepUntilShovel());
    StepFrames(5);
    TestLevelGenerateSystem* generator = Generator();
    ASSERT_NE(generator, nullptr);
    const auto& list = generator->LevelSegmentList();
    ASSERT_EQ(list.size(), 10u);
    float expectedZ = 0;  // the first to arrive lies at the origin
    int ends = 0;
    for (const auto& ref : list) {
        LevelSegment* segment = ref.Get();
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->CachedTransform()->Position(), engine::Vector3(0, 0, expectedZ));
        expectedZ += segment->SegmentLength() + TestLevelGenerateSystem::kGap;
        if (segment->SegmentLength() == 25) ++ends;
    }
    EXPECT_EQ(ends, 5);  // every other request is the end segment
}

}  // namespace
