// The shovel model: the shipped asset, its break pieces across reuse, the
// wood chips, and the loader that mounts it.
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "framework/entity/EntityComponent.h"
#include "game/shovel/AnimatorPropertyID.h"
#include "game/shovel/ShovelComponentFactory.h"
#include "tests/game/shovel/ShovelWorld.h"
#include "tests/support/Near.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

using namespace game;
using curlwood::test::kStep;
using curlwood::test::Near;

class ShovelModelTest : public curlwood::test::ShovelWorld {
protected:
    // Showing is asynchronous: the callback fills the local variable and the loop steps up to ten
    // frames until it has. GoogleTest's ASSERT macros need a void function, so this one uses
    // EXPECT and may return null; callers have to check.
    ShovelModel* ShowModel() {
        ShovelModel* shown = nullptr;
        EntityUtility::ShowEntity(
            ShovelModelLoader::kModelAssetName, EntityGroupName::Shovel,
            [&](framework::Entity* e) { shown = dynamic_cast<ShovelModel*>(e->Logic()); })
            .Detach();
        for (int i = 0; i < 10 && !shown; ++i) StepFrames(1);
        EXPECT_NE(shown, nullptr);
        return shown;
    }
    // The shovel and its model are separate entities in the same group, so a shovel with its model
    // mounted counts as 2.
    int ShownShovelGroup() const { return Framework::Entity()->ShownCount(EntityGroupName::Shovel); }
};

TEST_F(ShovelModelTest, TheShippedModelHasWhatTheShovelNeeds) {
    ShovelModel* model = ShowModel();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->ShovelAnimator(), nullptr);
    ASSERT_NE(model->ViewRootObject(), nullptr);
    ASSERT_NE(model->breakPiecesRootObject, nullptr);
    EXPECT_GE(model->breakPiecesObjectList.size(), 4u);
    for (engine::Rigidbody* body : model->breakPiecesRigidbodyList) EXPECT_NE(body, nullptr);
    EXPECT_FALSE(model->ParingParticles().empty());
    EXPECT_FALSE(model->breakPiecesRootObject->ActiveSelf());
    EXPECT_TRUE(model->ViewRootObject()->ActiveSelf());

    // The digging state is the touch-to-cut delay: reached within 0.1 s.
    StepFrames(3);
    EXPECT_FALSE(model->IsDiggingAnimationPlaying());
    model->PlayDiggingAnimation();
    // The parameter is set at once, but the animator needs frames to enter the state; the loop
    // below measures that delay.
    EXPECT_TRUE(model->ShovelAnimator()->GetBool(AnimatorPropertyID::Digging));
    int frames = 0;
    while (frames < 30 && !model->IsDiggingAnimationPlaying()) {
        StepFrames(1);
        ++frames;
    }
    // 0.1 s is 6 frames at 60 a second. The half step absorbs rounding, while a seventh frame
    // (0.117 s) still fails, as does running into the loop's cap of 30.
    EXPECT_LE(frames * kStep, 0.1f + kStep / 2);
    model->StopDiggingAnimation();
    StepFrames(30);
    EXPECT_FALSE(model->IsDiggingAnimationPlaying());
}

TEST_F(ShovelModelTest, AReusedModelStartsIntact) {
    ShovelModel* model = ShowModel();
    ASSERT_NE(model, nullptr);
    model->EnableBreakEffect(engine::Vector3(0, 0, -1));
    StepFrames(30);  // the pieces fall and tumble
    ASSERT_FALSE(model->breakPiecesObjectList.empty());
    // The premise: the pieces have really left their places. Otherwise finding them in place after
    // the reuse would prove nothing.
    EXPECT_FALSE(Near(model->breakPiecesObjectList[0]->transform()->LocalPosition(),
                      model->breakPiecesLocalPositionList[0], 0.01f));

    EntityUtility::HideEntity(model->Entity());
    StepFrames(1);
    ShovelModel* again = ShowModel();
    // Has to be the same instance, since a fresh one would be intact anyway.
    ASSERT_EQ(again, model) << "the entity manager reuses the hidden instance";
    EXPECT_TRUE(model->ViewRootObject()->ActiveSelf());
    EXPECT_FALSE(model->breakPiecesRootObject->ActiveSelf());
    // The object, position and rotation lists run in parallel: index i is the same piece in all
    // three.
    for (size_t i = 0; i < model->breakPiecesObjectList.size(); ++i) {
        engine::Transform* t = model->breakPiecesObjectList[i]->transform();
        EXPECT_TRUE(Near(t->LocalPosition(), model->breakPiecesLocalPositionList[i])) << i;
        EXPECT_TRUE(engine::Approximately(t->LocalRotation(), model->breakPiecesLocalRotationList[i])) << i;
    }
}

TEST_F(ShovelModelTest, ChipsStartOnceAndFinishTheirFlightWhenStopped) {
    ShovelModel* model = ShowModel();
    ASSERT_NE(model, nullptr);
    engine::ParticleSystem* chips = model->ParingParticles().front();
    EXPECT_FALSE(chips->IsPlaying());
    // Below any system time, so the first pass succeeds. After that the time must grow strictly; a
    // restart would send it back.
    float last = -1;
    for (int i = 0; i < 20; ++i) {
        model->PlayParingParticles();  // every frame, as paring does
        StepFrames(1);
        EXPECT_GT(chips->SystemTime(), last) << "restarted at frame " << i;
        last = chips->SystemTime();
    }
    EXPECT_GT(chips->ParticleCount(), 0);
    model->StopParingParticles();
    EXPECT_FALSE(chips->IsEmitting());
    // Stopping ends only the emission: chips already in the air remain, yet
    // IsPlayingParingParticles turns false.
    EXPECT_GT(chips->ParticleCount(), 0);
    EXPECT_FALSE(model->IsPlayingParingParticles());
}

TEST_F(ShovelModelTest, TheBladeCutsAtTheParePointAndTheShaftLeansBackAndUp) {
    // The growing roll curls up over the pare point, so the blade's face leans
    // far back under it; a shaft leaning as far would point straight at the
    // camera behind and above, shrink to a dot and leave the grip seeming to
    // lie across the stick, so the shaft stands steeper than the blade.
    ShovelModel* model = ShowModel();
    ASSERT_NE(model, nullptr);
    engine::Transform* root = model->CachedTransform();
    // Degrees from upright, positive towards negative z, the player's side: (0, 1, 0) gives 0 and
    // (0, 1, -1) gives 45.
    auto leanFromVertical = [](engine::Vector3 v) { return glm::degrees(std::atan2(-v.z, v.y)); };
    // Idle goes first because nothing in the loop ends the digging pose once it has begun.
    for (bool digging : {false, true}) {
        SCOPED_TRACE(digging ? "digging" : "idle");
        if (digging) model->PlayDiggingAnimation();
        StepFrames(30);
        engine::Transform* edge = root->Find("View/Tool/Head/BladeLip");
        engine::Transform* blade = root->Find("View/Tool/Head/Blade");
        engine::Transform* shaft = root->Find("View/Tool/ShaftLower");
        engine::Transform* grip = root->Find("View/Tool/GripBar");
        // The parts are looked up by their path in the asset, so a renamed or moved node fails
        // here before it is dereferenced.
        ASSERT_TRUE(edge && blade && shaft && grip);
        if (digging) {
            EXPECT_LT(glm::length(edge->Position() - root->Position()), 0.25f) << "the edge cuts at the pare point";
        } else {
            // Lifted over the pare point, higher than the tallest crate on the stick (1.31).
            engine::Vector3 off = edge->Position() - root->Position();
            EXPECT_LT(std::hypot(off.x, off.z), 0.25f) << "the lifted edge stays over the pare point";
            EXPECT_GT(off.y, 1.35f) << "the lifted edge clears the blocks on the stick";
        }
        // The absolute value accepts a blade turned either way; 0.95 keeps its width within about
        // 18 degrees of the x axis.
        EXPECT_GT(std::fabs(blade->Right().x), 0.95f) << "the blade's width lies across the stick";
        float bladeLean = leanFromVertical(blade->Up());
        EXPECT_GT(bladeLean, 40.0f);
        EXPECT_LT(bladeLean, 60.0f);
        // Taken from the positions of two parts, not from a node's rotation, so it is the
        // direction in which the shaft really runs.
        engine::Vector3 up = grip->Position() - shaft->Position();
        EXPECT_NEAR(up.x, 0, 0.05f);
        EXPECT_GT(grip->Position().y - root->Position().y, 3.0f) << "a long shaft rising over the blade";
        float shaftLean = leanFromVertical(up);
        // The blade may lean 40 to 60 degrees and the shaft only 10 to 35, so the shaft is steeper
        // by at least 5.
        EXPECT_GT(shaftLean, 10.0f) << "leaning back, towards the player";
        EXPECT_LT(shaftLean, 35.0f);
    }
}

TEST_F(ShovelModelTest, LoaderMountsOneModelAndAHiddenShovelTakesItsModelAlong) {
    ShovelEntity* shovel = ShowShovel();
    ASSERT_NE(shovel, nullptr);
    ShovelComponentFactory::AddGameReadyComponents(shovel);
    ShovelModel* model = WaitForModel(shovel);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->CachedTransform()->Parent(), shovel->CachedTransform());
    EXPECT_TRUE(Near(model->CachedTransform()->LocalPosition(), engine::vec3::zero));
    EXPECT_EQ(ShownShovelGroup(), 2);

    // A restart hides the shovel and shows it again: one model, not two.
    EntityUtility::HideEntity(shovel->Entity());
    StepFrames(1);
    EXPECT_EQ(ShownShovelGroup(), 0);
    // The old pointer belongs to the hidden shovel, so the one returned here replaces it.
    shovel = ShowShovel();
    ASSERT_NE(shovel, nullptr);
    ShovelComponentFactory::AddGameReadyComponents(shovel);
    ASSERT_NE(WaitForModel(shovel), nullptr);
    // Two more frames give a second model time to appear, if one were still loading.
    StepFrames(2);
    EXPECT_EQ(ShownShovelGroup(), 2);

    // Removing only the loader (not the shovel) leaves the model mounted.
    model = ShovelModelLoader::ModelOf(shovel);
    shovel->RemoveComponent(EntityComponentID::ShovelModelLoader);
    StepFrames(1);
    EXPECT_TRUE(model->Available());
    EXPECT_EQ(model->CachedTransform()->Parent(), shovel->CachedTransform());
}

// Covers a removal between the request and the arrival: the late model must not stay shown, nor
// its load stay pending.
TEST_F(ShovelModelTest, ALoaderGoneBeforeTheModelArrivesLeavesNothingStanding) {
    ShovelEntity* shovel = ShowShovel();
    ASSERT_NE(shovel, nullptr);
    shovel->AddComponent<ShovelModelLoader>(shovel->CachedTransform());
    // Just one frame: the loader has to be attached, but with more frames the model could already
    // have arrived.
    StepFrames(1);  // attached, model still loading
    shovel->RemoveComponent(EntityComponentID::ShovelModelLoader);
    StepFrames(5);
    EXPECT_EQ(ShownShovelGroup(), 1);  // the shovel alone
    EXPECT_EQ(Framework::Entity()->LoadingCount(), 0);
}

}  // namespace
