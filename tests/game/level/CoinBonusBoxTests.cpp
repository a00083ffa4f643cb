// Coin bonus boxes and their groups: one payout per group, the opening's
// timeline, and a box hidden while open coming back closed and quiet.
#include "game/level/CoinBonusBox.h"
#include "game/level/CoinBonusBoxGroup.h"
#include "game/level/ThrowCoinEntity.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Primitives.h"
#include "framework/entity/EntityComponent.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/entities/EntityGroupName.h"
#include "tests/game/level/LevelTestSupport.h"
#include "tests/support/Near.h"
#include "tween/Tweens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace game;
using curlwood::test::Near;
using engine::GameObject;
using engine::Vector3;

namespace {

// The fixture builds a row of boxes with or without a group, and strikes them with hand-made
// collisions so that the moment of the hit is exact. Boxes report through the
// OnPickCoinFromBonusBox event, their light, their particles and the coins listed in
// spawnCoinEntityList, and the tests read all of these.
class CoinBonusBoxTest : public curlwood::test::LevelFixture {
protected:
    /// A group of `n` boxes side by side at world z 30, each throwing `coins` coins;
    /// not `grouped`: the boxes stand there without a group.
    std::vector<CoinBonusBox*> MakeGroup(int n, int coins, bool grouped = true) {
        // Filled before it wakes, as a template fills it.
        GameObject* groupGo = New("Bonus", {0, 1, 30});
        groupGo->SetActive(false);
        auto* group = grouped ? groupGo->AddComponent<CoinBonusBoxGroup>() : nullptr;
        std::vector<CoinBonusBox*> boxes;
        for (int i = 0; i < n; ++i) {
            // The boxes are 2 wide and 2.5 apart, which leaves a gap of 0.5 between neighbours.
            GameObject* go = New("Box", {i * 2.5f, 0, 0}, groupGo);
            go->SetLayer(engine::Layers::BonusBox);
            // Only the filter is given the mesh. The collider added below gets none here, which
            // lets a later test check that the box hands its own mesh over.
            go->AddComponent<engine::MeshFilter>(
                std::make_shared<engine::Mesh>(engine::primitives::Box({2, 2, 2})));
            auto* box = go->AddComponent<CoinBonusBox>();
            box->meshCollider = go->AddComponent<engine::MeshCollider>();
            box->meshCollider->SetConvex(true);
            box->coinCount = coins;
            box->coinSpawnRadius = 3;
            box->coinSpawnPoint = New("CoinSpawn", {0, 1.5f, -1.5f}, go)->transform();
            box->pointLight = New("Light", {0, 2, 0}, go)->AddComponent<engine::Light>();
            box->pointLight->type = engine::LightType::Point;
            auto* burst = New("Burst", {0, 0, 0}, go)->AddComponent<engine::ParticleSystem>();
            // With play on awake off, a playing burst can only mean that the box started it.
            burst->playOnAwake = false;
            burst->looping = false;
            box->bonusParticles = {burst};
            if (group) group->coinBonusBoxeList.push_back(box);
            boxes.push_back(box);
        }
        // Activation comes once the group's list and every box are complete. All boxes are then
        // initialised before the first is shown.
        groupGo->SetActive(true);
        for (CoinBonusBox* b : boxes) b->OnSegmentInit();
        for (CoinBonusBox* b : boxes) b->OnSegmentShow();
        return boxes;
    }
    /// What the physics tells a box when a roll runs into it.
    void Hit(CoinBonusBox* box, int layer = engine::Layers::NormalRoll) {
        // The resting roll stands 200 units behind the origin, far from the boxes, so the physics
        // adds no contact of its own and the box gets exactly one notice per call.
        ThrownRoll roll = MakeRoll(1, {0, 0, 0}, {0, 0, -200}, layer);
        engine::Collision c;
        c.collider = engine::Ref<engine::Collider>(roll.collider);
        c.rigidbody = engine::Ref<engine::Rigidbody>(roll.body);
        box->OnCollisionEnter(c);
        engine::Object::Destroy(roll.root);
    }
    // This height is local to the group, which stands at y 1. A box at rest reads 0.1 and a fully
    // risen one 8.
    float Height(CoinBonusBox* box) const { return box->transform()->LocalPosition().y; }
    int ShownCoins() const { return Framework::Entity()->ShownCount(EntityGroupName::Coin); }

public:
    // Public because a test body, being a derived class, takes its address as
    // &CoinBonusBoxTest::OnBonus, which C++ refuses for a protected member. The cast holds as long
    // as the handler is subscribed to this one event only.
    void OnBonus(void*, const framework::GameEventArgs& e) {
        credited.push_back(static_cast<const OnPickCoinFromBonusBoxEventArgs&>(e).coinCount);
    }
    std::vector<int> credited;
};

}  // namespace

TEST_F(CoinBonusBoxTest, AGroupPaysOnceUntilItsSegmentIsShownAgain) {
    std::vector<CoinBonusBox*> boxes = MakeGroup(3, 4);
    Hit(boxes[1]);
    // One hit spends every box of the group at once, before any frame is stepped.
    for (CoinBonusBox* b : boxes) EXPECT_TRUE(b->isDeActive);
    // A neighbour, the end roll on the other neighbour and a repeat on the opened box are all
    // tried, and none may pay again.
    Hit(boxes[0]);
    Hit(boxes[2], engine::Layers::EndRoll);
    Hit(boxes[1]);
    StepFrames(2);
    EXPECT_EQ(events->Count("OnPickCoinFromBonusBox"), 1);
    EXPECT_TRUE(boxes[1]->pointLight->Enabled());
    EXPECT_FALSE(boxes[0]->pointLight->Enabled()) << "only the box that was hit opens";

    for (CoinBonusBox* b : boxes) b->OnSegmentHide();
    for (CoinBonusBox* b : boxes) b->OnSegmentShow();
    for (CoinBonusBox* b : boxes) EXPECT_FALSE(b->isDeActive);
    Hit(boxes[2], engine::Layers::EndRoll);  // the final end roll opens boxes too
    StepFrames(2);
    // The recorder is not cleared between showings, so 2 means one payout for each.
    EXPECT_EQ(events->Count("OnPickCoinFromBonusBox"), 2);
}

TEST_F(CoinBonusBoxTest, ABoxWithoutAGroupPaysOnceAShowingToo) {
    CoinBonusBox* box = MakeGroup(1, 4, false)[0];
    // The three hits arrive without a frame between them, so the box must mark itself spent inside
    // the first notice.
    for (int layer : {engine::Layers::NormalRoll, engine::Layers::NormalRoll, engine::Layers::EndRoll}) Hit(box, layer);
    StepFrames(2);
    EXPECT_EQ(events->Count("OnPickCoinFromBonusBox"), 1);
    box->OnSegmentHide();
    box->OnSegmentShow();
    Hit(box);
    Hit(box);
    StepFrames(2);
    EXPECT_EQ(events->Count("OnPickCoinFromBonusBox"), 2);
}

TEST_F(CoinBonusBoxTest, EveryCoinOfTheBoxIsThrownEvenlyAlongTheSpawnLine) {
    for (int coins : {1, 2, 5}) {
        SCOPED_TRACE(coins);
        CoinBonusBox* box = MakeGroup(1, coins)[0];
        Hit(box);
        // Coins appear some frames after they are asked for, so the loop waits up to 30 frames and
        // stops as soon as all are there.
        for (int i = 0; i < 30 && box->spawnCoinEntityList.size() < static_cast<size_t>(coins); ++i) StepFrames(1);
        ASSERT_EQ(box->spawnCoinEntityList.size(), static_cast<size_t>(coins));
        // The line is the spawn radius (3) wide, centred on the spawn point, its ends left free.
        std::vector<float> xs;
        for (auto& ref : box->spawnCoinEntityList) {
            ASSERT_NE(ref.Get(), nullptr);
            xs.push_back(ref->CachedTransform()->Position().x);
        }
        // Sorting makes the spacing check independent of the order in which the coins arrived.
        std::sort(xs.begin(), xs.end());
        // The line of 3 is divided into one part more than there are coins: 1 coin gives a gap of
        // 1.5 and sits in the middle, 2 give 1, and 5 give 0.5.
        const float gap = 3.0f / static_cast<float>(coins + 1);
        EXPECT_NEAR(xs.front(), box->coinSpawnPoint->Position().x - 1.5f + gap, 0.01f);
        for (size_t k = 1; k < xs.size(); ++k) EXPECT_NEAR(xs[k] - xs[k - 1], gap, 0.01f);
        StepFrames(2);
        EXPECT_EQ(box->spawnCoinEntityList.size(), static_cast<size_t>(coins)) << "no more than its count";
        box->OnSegmentHide();
        engine::Object::Destroy(box->transform()->Parent()->gameObject());
        StepFrames(1);
    }
}

TEST_F(CoinBonusBoxTest, OnlyRollsOpenABox) {
    std::vector<CoinBonusBox*> boxes = MakeGroup(1, 4);
    Hit(boxes[0], engine::Layers::Shovel);
    Hit(boxes[0], engine::Layers::Default);
    StepFrames(2);
    // The box must also stay unspent: a wrong layer that used it up without paying would spoil it
    // for the real roll.
    EXPECT_FALSE(boxes[0]->isDeActive);
    EXPECT_EQ(events->Count("OnPickCoinFromBonusBox"), 0);
}

TEST_F(CoinBonusBoxTest, ARollRunningIntoTheBoxOpensIt) {
    std::vector<CoinBonusBox*> boxes = MakeGroup(1, 2);
    ASSERT_NE(boxes[0]->meshCollider->SharedMesh(), nullptr) << "the box lends its own mesh to its collider";
    // The height 1.1 is the centre of the resting box, 1 for the group plus 0.1. The roll's front
    // starts at z 25.8 and the box's face is at 29, so at speed 10 they meet after about 0.3 s.
    MakeRoll(0.8f, {0, 0, 10}, {0, 1.1f, 25});
    StepSeconds(1.0f);
    EXPECT_TRUE(boxes[0]->isDeActive);
    EXPECT_EQ(events->Count("OnPickCoinFromBonusBox"), 1);
}

TEST_F(CoinBonusBoxTest, AnOpeningRisesThrowsCoinsAndSinksAgain) {
    // A fixed seed makes the random throw velocities the same on each run.
    engine::Random::InitState(5);
    CoinBonusBox* box = MakeGroup(1, 3)[0];
    EXPECT_FLOAT_EQ(Height(box), 0.1f);
    EXPECT_FALSE(box->pointLight->Enabled());
    Hit(box);
    EXPECT_TRUE(box->pointLight->Enabled());
    StepSeconds(0.05f);
    // The pooled callbacks stand for pending requests: with none in use, no coin has been asked
    // for yet.
    EXPECT_EQ(framework::ReferencePool::Info<EntitySystem::ShowEntityCallbacks>().usingCount, 0)
        << "no coin asked for before 0.1 s";
    // The coins stand evenly on a line of 3 centred on the spawn point (gaps of 0.75), where
    // the spawn point was at 0.1 s: the box has risen a little since.
    for (int i = 0; i < 20 && box->spawnCoinEntityList.size() < 3; ++i) StepFrames(1);
    ASSERT_EQ(box->spawnCoinEntityList.size(), 3u);
    Vector3 spawn = box->coinSpawnPoint->Position();
    for (int k = 0; k < 3; ++k) {
        ThrowCoinEntity* coin = box->spawnCoinEntityList[k].Get();
        ASSERT_NE(coin, nullptr);
        Vector3 p = coin->CachedTransform()->Position();
        // For k 0, 1 and 2 the offsets from the spawn point are -0.75, 0 and 0.75. The list is
        // read unsorted here, so its order along the line is checked too.
        EXPECT_NEAR(p.x, spawn.x - 1.5f + 0.75f * (k + 1), 1e-5f);
        EXPECT_NEAR(p.z, spawn.z, 1e-5f);
        // The coin was placed at the height the spawn point had at 0.1 s. That is above its
        // resting height of 2.6, yet below where the still rising box has carried it by now.
        EXPECT_GT(p.y, 1 + 0.1f + 1.5f) << "above the spawn point at rest";
        EXPECT_LT(p.y, spawn.y);
        Vector3 v = coin->Rigidbody()->Velocity();
        EXPECT_GE(v.x, -10.0f);
        EXPECT_LE(v.x, 10.0f);
        EXPECT_GE(v.y, 0.0f);
        EXPECT_LE(v.y, 5.0f);
        // Negative z is against the direction in which the rolls travel, so the coins fly towards
        // the roll that opened the box.
        EXPECT_GE(v.z, -20.0f);
        EXPECT_LE(v.z, -10.0f);
    }
    // The steps from here add up from the 0.05 s above plus the short wait for the coins: about
    // 0.55 s, 1.05 s, 3.65 s and 5.15 s. The wait has to stay under 0.35 s, or the check at the
    // third point would fall after the sinking starts at 4 s.
    StepSeconds(0.5f);
    EXPECT_TRUE(box->bonusParticles[0]->IsPlaying());
    StepSeconds(0.5f);
    EXPECT_NEAR(Height(box), 8, 0.05f);
    StepSeconds(2.6f);
    EXPECT_NEAR(Height(box), 8, 0.05f) << "up until 4 s";
    StepSeconds(1.5f);
    EXPECT_NEAR(Height(box), 0.1f, 0.01f) << "back at rest about 5 s after the hit";
    EXPECT_TRUE(box->pointLight->Enabled()) << "the light stays on until the next show";
    EXPECT_EQ(ShownCoins(), 3) << "thrown coins stay shown until the box is hidden";
    for (auto& ref : box->spawnCoinEntityList) {
        ASSERT_NE(ref.Get(), nullptr);
        EXPECT_LT(ref->CachedTransform()->Position().y, ThrowCoinEntity::FallLimitY);
        EXPECT_FALSE(ref->Visible()) << "fallen below the level, out of sight";
    }
    // No tween of any kind may be left running once the box is back at rest.
    EXPECT_EQ(tween::Tweens::ActiveCount(), 0);
}

TEST_F(CoinBonusBoxTest, ABoxHiddenWhileOpenComesBackClosedAndQuiet) {
    // The times fall into different stretches of the opening: coins are asked for at 0.1 s, the
    // box is up after about 1 s, sinks from 4 s and rests at about 5 s.
    struct Case {
        float hideAfter;
        const char* what;
    } cases[] = {
        {0.05f, "before the coins are asked for"},
        {0.12f, "while the coins are loading"},
        {0.6f, "rising, coins flying"},
        {2.5f, "up"},
        {4.5f, "sinking"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoinBonusBox* box = MakeGroup(1, 5)[0];
        Hit(box);
        StepSeconds(c.hideAfter);
        box->OnSegmentHide();
        EXPECT_TRUE(box->spawnCoinEntityList.empty());
        EXPECT_FALSE(box->expandSequence.IsActive());
        EXPECT_FALSE(tween::Tweens::IsTweening(box->transform()));
        // The total is checked as well as the box's own sequence and transform, so a tween on some
        // other target cannot slip through.
        EXPECT_EQ(tween::Tweens::ActiveCount(), 0);
        // Hiding leaves the box at the height it had reached; only the next show puts it back to
        // 0.1. The second stepped below gives late coins time to arrive and a surviving tween time
        // to move the box.
        float stoppedAt = Height(box);
        StepSeconds(1.0f);  // nothing arrives late and nothing moves
        EXPECT_EQ(ShownCoins(), 0);
        EXPECT_EQ(Framework::Entity()->LoadingCount(), 0);
        EXPECT_FLOAT_EQ(Height(box), stoppedAt);
        box->OnSegmentShow();
        EXPECT_FLOAT_EQ(Height(box), 0.1f);
        EXPECT_FALSE(box->pointLight->Enabled());
        EXPECT_FALSE(box->isDeActive);
        engine::Object::Destroy(box->transform()->Parent()->gameObject());
        StepFrames(1);
    }
}

TEST_F(CoinBonusBoxTest, ABoxOfNoCoinsCreditsNothingButStillOpens) {
    CoinBonusBox* box = MakeGroup(1, 0)[0];
    // The same handler value is kept for subscribing and unsubscribing. It points at this fixture,
    // so it is removed before the checks and before the test ends.
    auto handler = framework::EventHandler::Bind<&CoinBonusBoxTest::OnBonus>(this);
    Framework::Event()->Subscribe(GameEventID::OnPickCoinFromBonusBox, handler);
    Hit(box);
    // By 1.2 s the box has finished rising and has not begun to sink, so a height of 8 is
    // expected.
    StepSeconds(1.2f);
    Framework::Event()->Unsubscribe(GameEventID::OnPickCoinFromBonusBox, handler);
    // The braces make a list holding a single zero: the event is still sent exactly once, with an
    // amount of 0.
    EXPECT_EQ(credited, std::vector<int>{0});
    EXPECT_EQ(ShownCoins(), 0);
    EXPECT_EQ(Framework::Entity()->LoadingCount(), 0);
    EXPECT_TRUE(box->spawnCoinEntityList.empty());
    EXPECT_NEAR(Height(box), 8, 0.05f);
    EXPECT_TRUE(box->pointLight->Enabled());
    EXPECT_TRUE(box->bonusParticles[0]->IsPlaying());
}
