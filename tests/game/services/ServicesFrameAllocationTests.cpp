// The services' per-frame work (the play-time clock, the ad network's
// deliveries, the house ad's countdown) allocates nothing once warm.
// Counted with a replaced global new.
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/services/AdvertisementComponent.h"
#include "game/shovel/ShovelEntity.h"
#include "sdk/ads/LocalAdNetwork.h"
#include "tests/game/services/ServicesTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace {

class ServicesFrameAllocationTest : public curlwood::test::GameFixture {
protected:
    void SetUp() override {
        game::DataFolder::Set(data.Root());
        options.configureProcedures = game::ConfigureGameProcedures;
        options.services = true;
        GameFixture::SetUp();
    }
    void TearDown() override {
        GameFixture::TearDown();
        engine::Application::ResetForTests();
        game::DataFolder::Set({});
    }
    curlwood::test::AssetFolder data;
};

TEST_F(ServicesFrameAllocationTest, IdleServicesAndAnAdOnScreenAllocateNothingPerFrame) {
    CURLWOOD_SKIP_WITHOUT_ALLOCATION_COUNT();
    StepFrames(600);  // ready, both kinds loaded
    // The level stands still: a segment streamed in or out meanwhile is not the services' doing.
    if (game::ShovelEntity* shovel = game::CommonUtility::GetCurrentShovelEntity())
        shovel->RemoveComponent(game::EntityComponentID::ShovelMovement);
    StepFrames(2);
    game::AdvertisementComponent* ads = game::Framework::Advertisement();
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(ads->CanShowRewardAd());
    long before = curlwood::test::AllocationCount();
    StepFrames(120);
    EXPECT_EQ(curlwood::test::AllocationCount() - before, 0) << "idle";

    bool rewarded = false;
    ads->ShowRewardAd([&rewarded](bool r) { rewarded = r; });
    StepFrames(200);  // on screen, counting down; the reload its display asked for is done
    auto* network = dynamic_cast<sdk::LocalAdNetwork*>(sdk::AdMediation::Instance());
    ASSERT_NE(network, nullptr);
    ASSERT_NE(network->Showing(), nullptr);
    before = curlwood::test::AllocationCount();
    StepFrames(120);
    EXPECT_EQ(curlwood::test::AllocationCount() - before, 0) << "counting down";
    ASSERT_NE(network->Showing(), nullptr);
}

}  // namespace
