// Coins: picked once by whoever touches them first, back on the next show.
#include "game/level/Coin.h"

#include "engine/particles/ParticleSystem.h"
#include "tests/game/level/LevelTestSupport.h"

#include <gtest/gtest.h>

using namespace game;
using engine::GameObject;
using engine::Vector3;

namespace {

// MakeCoin builds a coin that is already shown, MakeShovel and MakeRoll put something inside its
// trigger, and CoinsInRange repeats the kind of overlap query the shovel uses. Tests then step
// frames and compare the coin's state with the recorded OnPickCoin events.
class CoinTest : public curlwood::test::LevelFixture {
protected:
    Coin* MakeCoin(Vector3 at) {
        GameObject* go = New("Coin", at);
        go->SetLayer(engine::Layers::Coin);
        auto* trigger = go->AddComponent<engine::SphereCollider>();
        trigger->SetRadius(0.5f);
        trigger->SetIsTrigger(true);
        auto* coin = go->AddComponent<Coin>();
        coin->sphereCollider = trigger;
        // The view and the sparkle are siblings under the coin's root, so the view can be switched
        // off while the sparkle goes on playing.
        coin->coinTrans = New("View", {0, 0, 0}, go)->transform();
        auto* sparkle = New("Sparkle", {0, 0, 0}, go)->AddComponent<engine::ParticleSystem>();
        sparkle->playOnAwake = false;
        sparkle->looping = false;
        coin->pickedParticle = sparkle;
        coin->OnSegmentInit();
        coin->OnSegmentShow();
        return coin;
    }
    /// A kinematic body with a sphere on the shovel's layer, as the shovel carries.
    GameObject* MakeShovel(Vector3 at) {
        GameObject* go = New("Shovel", at);
        go->SetLayer(engine::Layers::Shovel);
        // Being kinematic, the body neither falls nor gets pushed, so it stays inside the trigger
        // for as long as the test runs.
        go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
        return go;
    }
    int CoinsInRange(Vector3 at) {
        engine::Collider* found[4];
        // The coin's collider is a trigger, so the query has to ask for triggers explicitly. The
        // array caps the result at 4.
        return world->OverlapSphereNonAlloc(at, 2, found, 4, engine::LayerMask(engine::Layers::Coin),
                                            engine::QueryTriggerInteraction::Collide);
    }
};

}  // namespace

TEST_F(CoinTest, ShovelAndRollTouchingInOneFramePickItOnce) {
    Coin* coin = MakeCoin({0, 0.8f, 10});
    // Both arrive inside the trigger before the same physics step.
    MakeShovel({0, 0.6f, 10});
    // The roll's centre is about 0.32 from the coin's, well within the two radii of 0.5 each, so
    // it overlaps from the start just as the shovel does.
    MakeRoll(0.5f, {0, 0, 0}, {0.3f, 0.9f, 10});
    StepFrames(3);
    EXPECT_EQ(events->Count("OnPickCoin"), 1);
    EXPECT_TRUE(coin->isPicked);
    EXPECT_FALSE(coin->sphereCollider->Enabled());
    EXPECT_FALSE(coin->coinTrans->gameObject()->ActiveSelf());
    EXPECT_TRUE(coin->pickedParticle->IsPlaying());
    // The shovel's coin check finds it no more, so it cannot pick it again.
    EXPECT_EQ(CoinsInRange({0, 0, 10}), 0);
    // The shovel has not moved away in the meantime, so this shows that lasting contact brings no
    // second pick.
    StepFrames(30);
    EXPECT_EQ(events->Count("OnPickCoin"), 1);
}

TEST_F(CoinTest, OnlyRollsAndTheShovelPickCoins) {
    Coin* coin = MakeCoin({0, 0.8f, 10});
    // The end roll opens bonus boxes but must leave coins alone.
    MakeRoll(0.5f, {0, 0, 0}, {0, 0.8f, 10}, engine::Layers::EndRoll);
    GameObject* crate = New("Crate", {0.2f, 0.8f, 10});
    crate->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    crate->AddComponent<engine::SphereCollider>();
    StepFrames(3);
    EXPECT_FALSE(coin->isPicked);
    EXPECT_EQ(events->Count("OnPickCoin"), 0);
}

TEST_F(CoinTest, TheShovelsCheckPicksAndTheNextShowPutsTheCoinBack) {
    Coin* coin = MakeCoin({0, 0.8f, 10});
    ASSERT_EQ(CoinsInRange({0, 0, 10}), 1);
    coin->OnPicked();  // what the shovel's coin check does for every coin it overlaps
    StepFrames(1);
    EXPECT_EQ(events->Count("OnPickCoin"), 1);
    EXPECT_EQ(CoinsInRange({0, 0, 10}), 0);

    coin->OnSegmentHide();
    coin->OnSegmentShow();
    // The flag, the collider and the view are what a pick changes, and the show has to restore all
    // three. With the collider still off, the coin would be visible but could not be picked.
    EXPECT_FALSE(coin->isPicked);
    EXPECT_TRUE(coin->sphereCollider->Enabled());
    EXPECT_TRUE(coin->coinTrans->gameObject()->ActiveSelf());
    EXPECT_EQ(CoinsInRange({0, 0, 10}), 1);
}

TEST_F(CoinTest, TheVisualSpinsAboutItsOwnUp) {
    Coin* coin = MakeCoin({0, 0.8f, 10});
    coin->rotateSpeed = 90;
    StepSeconds(1.0f);
    Vector3 forward = coin->coinTrans->Forward();
    EXPECT_NEAR(forward.y, 0, 1e-4f);
    // At 90 degrees a second, forward turns from z onto the x axis. The absolute value accepts
    // either direction of spin, and 0.03 allows an error of about 14 degrees, far more than the
    // 1.5 degrees of one frame at 60 frames a second.
    EXPECT_NEAR(std::abs(forward.x), 1, 0.03f) << "a quarter turn in one second";
}
