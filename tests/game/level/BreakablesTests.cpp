// Breakable blocks and brick walls: the roll impact test at its thresholds,
// the bounce, what a break does, and the rebuild on hide and show.
#include "game/level/BlockWall.h"
#include "game/level/BreakableBlock.h"
#include "game/level/Brick.h"
#include "game/level/RollImpact.h"

#include "engine/physics/BoxCollider.h"
#include "tests/game/level/LevelTestSupport.h"
#include "tests/support/Near.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace game;
using curlwood::test::Near;
using engine::GameObject;
using engine::Vector3;

namespace {

// The fixture builds breakables by hand: components first, then the public fields, then
// OnSegmentInit and OnSegmentShow, so a test starts with a standing, shown element. Tests break it
// by calling OnTriggerEnter, by calling Break, or by letting a roll fly in, and count
// OnBlockBroken through the inherited events recorder.
class BreakablesTest : public curlwood::test::LevelFixture {
protected:
    /// A wall of three bricks at world z 20, its volume on WallBreakChecker.
    BlockWall* MakeWall(float minRadius, float minVelocity) {
        GameObject* go = New("Wall", {0, 0, 20});
        go->SetLayer(engine::Layers::WallBreakChecker);
        auto* volume = go->AddComponent<engine::BoxCollider>();
        volume->SetSize({3, 2, 1});
        // With the object at y 0 and z 20, the volume spans y 0 to 2 and z 19.5 to 20.5. The
        // flight tests depend on this front face.
        volume->SetCenter({0, 1, 0});
        volume->SetIsTrigger(true);
        auto* wall = go->AddComponent<BlockWall>();
        wall->checkBoxCollider = volume;
        wall->breakableRollMinRadius = minRadius;
        wall->breakableRollMinVelocity = minVelocity;
        GameObject* root = New("Bricks", {0, 0, 0}, go);
        wall->brickRootTransform = root->transform();
        for (int i = 0; i < 3; ++i) {
            // The bricks land at x -1, 0 and 1 with heights 0.25, 0.75 and 0.25. No two share a
            // position, so a rebuild that swapped bricks would show.
            GameObject* b = New("Brick", {-1.0f + i, 0.25f + 0.5f * (i % 2), 0}, root);
            // Yaws of 0, 10 and 20 degrees make the rebuild restore rotation as well as position;
            // with upright bricks a lost rotation could go unnoticed.
            b->transform()->SetLocalEulerAngles({0, 10.0f * i, 0});
            auto* body = b->AddComponent<engine::Rigidbody>();
            body->SetIsKinematic(true);
            auto* box = b->AddComponent<engine::BoxCollider>();
            box->SetSize({0.9f, 0.45f, 0.5f});
            auto* brick = b->AddComponent<Brick>();  // finds its own body and collider
            wall->brickList.push_back(brick);
        }
        // Both calls come after the list, the root and the volume are filled. Init runs once per
        // wall, while hide and show are what the tests repeat.
        wall->OnSegmentInit();
        wall->OnSegmentShow();
        return wall;
    }

    /// A crate at world z 20 on BlockOnStick, falling into two pieces.
    BreakableBlock* MakeBlock(float minRadius, float minVelocity) {
        GameObject* go = New("Crate", {0, 0.5f, 20});
        go->SetLayer(engine::Layers::BlockOnStick);
        auto* volume = go->AddComponent<engine::BoxCollider>();
        volume->SetIsTrigger(true);
        auto* block = go->AddComponent<BreakableBlock>();
        block->checkBoxCollider = volume;
        block->breakableRollMinRadius = minRadius;
        block->breakableRollMinVelocity = minVelocity;
        block->viewObject = New("View", {0, 0, 0}, go);
        GameObject* pieces = New("Pieces", {0, 0, 0}, go);
        block->piecesRoot = pieces->transform();
        for (int i = 0; i < 2; ++i) {
            // The pieces sit at x -0.25 and 0.25. The second is also rolled 15 degrees, so
            // gathering them has a rotation to restore.
            GameObject* p = New("Piece", {-0.25f + 0.5f * i, 0, 0}, pieces);
            p->transform()->SetLocalEulerAngles({0, 0, 15.0f * i});
            p->AddComponent<engine::BoxCollider>()->SetSize({0.45f, 0.9f, 0.9f});
            p->AddComponent<engine::Rigidbody>();
        }
        block->OnSegmentInit();
        block->OnSegmentShow();
        return block;
    }
};

// One row holds the roll that arrives and the state expected right after the notice. The speed is
// the length of the whole vector: {3, 0, 4} gives exactly 5 and breaks although z alone is 4,
// while {0.6, 0.8, 4.8} gives about 4.9 and bounces. A bounce flips only a positive z, so {1, 2,
// -3} is left alone.
struct ImpactCase {
    float radius;
    Vector3 velocity;
    int layer;
    bool broken;
    Vector3 velocityAfter;
    const char* what;
};

// Minimums: radius 1, speed 5.
const ImpactCase kImpacts[] = {
    {1.0f, {0, 0, 5}, engine::Layers::NormalRoll, true, {0, 0, 5}, "exactly at both minimums breaks"},
    {1.0f, {3, 0, 4}, engine::Layers::NormalRoll, true, {3, 0, 4}, "speed is the whole velocity's length"},
    {2.5f, {0, 3, 9}, engine::Layers::NormalRoll, true, {0, 3, 9}, "above both breaks"},
    {0.999f, {0, 0, 9}, engine::Layers::NormalRoll, false, {0, 0, -9}, "too small bounces back along z"},
    {3.0f,
     {0.6f, 0.8f, 4.8f},
     engine::Layers::NormalRoll,
     false,
     {0.6f, 0.8f, -4.8f},
     "too slow bounces, x and y kept"},
    {0.5f,
     {1, 2, -3},
     engine::Layers::NormalRoll,
     false,
     {1, 2, -3},
     "already going back keeps its velocity"},
    {0.5f, {0, 0, 0}, engine::Layers::NormalRoll, false, {0, 0, 0}, "a resting roll stays at rest"},
    {5.0f, {0, 0, 20}, engine::Layers::EndRoll, false, {0, 0, 20}, "the end roll is not judged"},
    {5.0f, {0, 0, 20}, engine::Layers::Default, false, {0, 0, 20}, "nor anything else"},
};

}  // namespace

// Each row runs against both a wall and a block, because both must judge a roll by the same rule.
TEST_F(BreakablesTest, TheImpactTestBreaksAtTheThresholdsAndBouncesBelowThem) {
    for (bool isWall : {true, false}) {
        for (const ImpactCase& c : kImpacts) {
            SCOPED_TRACE(std::string(isWall ? "wall: " : "block: ") + c.what);
            // The recorder is emptied for each row, so the later count is 0 or 1 for this roll
            // alone.
            events->Clear();
            BlockWall* wall = isWall ? MakeWall(1.0f, 5.0f) : nullptr;
            BreakableBlock* block = isWall ? nullptr : MakeBlock(1.0f, 5.0f);
            engine::BoxCollider* volume = isWall ? wall->checkBoxCollider : block->checkBoxCollider;
            // Far from the volume: the test calls the notice itself, at an exact speed.
            ThrownRoll roll = MakeRoll(c.radius, c.velocity, {0, 0, -100}, c.layer);
            if (isWall)
                wall->OnTriggerEnter(roll.collider);
            else
                block->OnTriggerEnter(roll.collider);
            // This is read before any frame is stepped, so gravity and contacts have not yet
            // touched the velocity and it shows only what the notice did.
            EXPECT_TRUE(Near(roll.body->Velocity(), c.velocityAfter));
            // The volume goes off within the same call as the break, which keeps a second contact
            // from breaking the element again.
            EXPECT_EQ(volume->Enabled(), !c.broken);
            StepFrames(1);
            EXPECT_EQ(events->Count("OnBlockBroken"), c.broken ? 1 : 0);
            if (isWall) {
                for (Brick* b : wall->brickList) {
                    // A standing brick is a child of the wall, kinematic, with its collider off,
                    // so a roll meets only the volume. Breaking reverses all of this at once: no
                    // parent, a free body and a live collider.
                    EXPECT_EQ(b->transform()->Parent() == nullptr, c.broken);
                    EXPECT_EQ(b->gameObject()->SurvivesSceneChange(), c.broken) << "loose, yet kept";
                    EXPECT_EQ(b->rigidbody->IsKinematic(), !c.broken);
                    EXPECT_EQ(b->boxCollider->Enabled(), c.broken);
                }
            } else {
                // The block swaps objects instead of changing bodies: the whole view is shown
                // until the break, the pieces after it.
                EXPECT_EQ(block->viewObject->ActiveSelf(), !c.broken);
                EXPECT_EQ(block->piecesRoot->gameObject()->ActiveSelf(), c.broken);
                for (engine::Transform* p : block->piecesTransformList) {
                    EXPECT_EQ(p->Parent() == nullptr, c.broken);
                    EXPECT_EQ(p->gameObject()->SurvivesSceneChange(), c.broken) << "loose, yet kept";
                }
            }
            // The roll and the element are destroyed and a frame is stepped before the next row,
            // since the next element is built at the same spot.
            engine::Object::Destroy(roll.root);
            engine::Object::Destroy(isWall ? wall->gameObject() : block->gameObject());
            StepFrames(1);
        }
    }
}

TEST_F(BreakablesTest, AContactThatCannotBeJudgedIsIgnored) {
    // With both minimums at 0, a roll of any size or speed would pass. If the wall still stands at
    // the end, the contacts were ignored and not merely too weak.
    BlockWall* wall = MakeWall(0, 0);
    // A normal-roll collider whose parent carries no Roll.
    GameObject* parent = New("NotARoll", {0, 0, -50});
    GameObject* child = New("Outside", {0, 0, 0}, parent);
    // The layer is the right one, so the layer alone cannot reject this contact; the lookup of the
    // Roll on the parent has to.
    child->SetLayer(engine::Layers::NormalRoll);
    auto* collider = child->AddComponent<engine::SphereCollider>();
    wall->OnTriggerEnter(collider);
    // A normal-roll collider at the scene root (no parent at all).
    GameObject* orphan = New("Orphan", {0, 0, -60});
    orphan->SetLayer(engine::Layers::NormalRoll);
    wall->OnTriggerEnter(orphan->AddComponent<engine::SphereCollider>());
    wall->OnTriggerEnter(nullptr);
    StepFrames(1);
    EXPECT_TRUE(wall->checkBoxCollider->Enabled());
    EXPECT_EQ(events->Count("OnBlockBroken"), 0);
}

TEST_F(BreakablesTest, AThrownRollFlyingIntoTheWallBreaksItOnce) {
    BlockWall* wall = MakeWall(1.0f, 5.0f);
    // The roll's front starts at z 17 and the volume's at 19.5. At speed 8 the gap of 2.5 closes
    // in about 0.3 s, well within the second stepped below. Its radius equals the minimum exactly.
    ThrownRoll roll = MakeRoll(1.0f, {0, 0, 8}, {0, 1, 16});
    StepSeconds(1.0f);
    EXPECT_EQ(events->Count("OnBlockBroken"), 1);
    EXPECT_FALSE(wall->checkBoxCollider->Enabled());
    // The bricks were knocked about by the roll and by gravity.
    int moved = 0;
    for (Brick* b : wall->brickList)
        if (!Near(b->transform()->LocalPosition(), b->originLocalPosition, 0.05f)) ++moved;
    EXPECT_GT(moved, 0);
    (void)roll;
}

TEST_F(BreakablesTest, ABrokenWallStandsAgainAfterHideAndShow) {
    BlockWall* wall = MakeWall(0.5f, 1.0f);
    std::vector<Vector3> built;
    // The positions are copied before the break, so the rebuild is compared with what was really
    // built and not with the values the bricks store themselves.
    for (Brick* b : wall->brickList) built.push_back(b->transform()->LocalPosition());
    wall->Break();
    StepSeconds(1.5f);  // the loose bricks fall away
    EXPECT_LT(wall->brickList[0]->transform()->Position().y, -2.0f);

    // Hiding alone must rebuild the wall: the checks that follow run before the next show.
    wall->OnSegmentHide();
    for (size_t i = 0; i < wall->brickList.size(); ++i) {
        Brick* b = wall->brickList[i];
        EXPECT_EQ(b->transform()->Parent(), wall->brickRootTransform);
        EXPECT_TRUE(Near(b->transform()->LocalPosition(), built[i]));
        // A quaternion and its negative describe the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(b->transform()->LocalRotation(), b->originLocalRotation)), 1, 1e-5f);
        EXPECT_TRUE(b->rigidbody->IsKinematic());
        EXPECT_FALSE(b->boxCollider->Enabled());
    }
    wall->OnSegmentShow();
    EXPECT_TRUE(wall->checkBoxCollider->Enabled());
    // A second of physics would expose a brick that was put back but left free, because it would
    // fall again.
    StepSeconds(1.0f);  // kinematic bricks stay where they were built
    for (size_t i = 0; i < wall->brickList.size(); ++i) {
        Brick* b = wall->brickList[i];
        EXPECT_TRUE(Near(b->transform()->LocalPosition(), built[i]));
        EXPECT_TRUE(b->rigidbody->IsKinematic());
        EXPECT_FALSE(b->boxCollider->Enabled());
        // Besides being switched off, the collider must have left the physics world.
        EXPECT_FALSE(b->boxCollider->IsInWorld());
    }
    // A hole in the list and a missing brick root are skipped, not crashed on.
    wall->brickList.push_back(nullptr);
    wall->OnSegmentHide();
    wall->brickRootTransform = nullptr;
    wall->OnSegmentShow();
}

TEST_F(BreakablesTest, AReusedBreakableBreaksAgainOnEachShowing) {
    for (bool isWall : {true, false}) {
        SCOPED_TRACE(isWall ? "wall" : "block");
        events->Clear();
        BlockWall* wall = isWall ? MakeWall(1.0f, 5.0f) : nullptr;
        BreakableBlock* block = isWall ? nullptr : MakeBlock(1.0f, 5.0f);
        for (int showing = 1; showing <= 3; ++showing) {
            ThrownRoll roll = MakeRoll(1.0f, {0, 0, 8}, {0, 1, 16});
            StepSeconds(1.0f);
            // The recorder is cleared once per kind of element, not per showing, so the count
            // grows 1, 2, 3. A showing that failed to break, or broke twice, would put it off.
            EXPECT_EQ(events->Count("OnBlockBroken"), showing) << "showing " << showing;
            engine::Object::Destroy(roll.root);
            if (isWall) {
                wall->OnSegmentHide();
                wall->OnSegmentShow();
            } else {
                block->OnSegmentHide();
                block->OnSegmentShow();
            }
            StepFrames(1);
        }
        engine::Object::Destroy(isWall ? wall->gameObject() : block->gameObject());
        StepFrames(1);
    }
}

TEST_F(BreakablesTest, ABrokenBlockGathersItsPiecesOnHide) {
    BreakableBlock* block = MakeBlock(0.5f, 1.0f);
    ASSERT_EQ(block->piecesTransformList.size(), 2u);
    EXPECT_FALSE(block->piecesRoot->gameObject()->ActiveSelf());
    EXPECT_TRUE(block->viewObject->ActiveSelf());
    // Break is called directly here, without a contact. Switching the volume off by hand gives the
    // later show something to turn back on.
    block->checkBoxCollider->SetEnabled(false);
    block->Break();
    StepSeconds(1.0f);
    EXPECT_LT(block->piecesTransformList[0]->Position().y, -1.0f) << "pieces fall freely";
    block->OnSegmentHide();
    for (size_t i = 0; i < block->piecesTransformList.size(); ++i) {
        engine::Transform* p = block->piecesTransformList[i];
        EXPECT_EQ(p->Parent(), block->piecesRoot);
        // The origin lists run parallel to piecesTransformList: entry i belongs to piece i.
        EXPECT_TRUE(Near(p->LocalPosition(), block->piecesOriginLocalPositionList[i]));
        EXPECT_NEAR(std::abs(glm::dot(p->LocalRotation(), block->piecesOriginLocalRotationList[i])), 1,
                    1e-5f);
    }
    EXPECT_FALSE(block->piecesRoot->gameObject()->ActiveSelf());
    EXPECT_TRUE(block->viewObject->ActiveSelf());
    block->OnSegmentShow();
    EXPECT_TRUE(block->checkBoxCollider->Enabled());
    // Broken again, the pieces start from rest rather than with the last fall's speed.
    block->Break();
    // No frame is stepped after this second break, so gravity has added nothing and any speed
    // found would be left over from the first fall.
    for (engine::Transform* p : block->piecesTransformList)
        EXPECT_TRUE(Near(p->gameObject()->GetComponent<engine::Rigidbody>()->Velocity(), {0, 0, 0}));
}

TEST_F(BreakablesTest, LoosePiecesAndBricksGoWithTheirElement) {
    BlockWall* wall = MakeWall(0, 0);
    BreakableBlock* block = MakeBlock(0, 0);
    wall->Break();
    block->Break();
    // A Ref reads as null once its object is destroyed, so it can be asked afterwards where a raw
    // pointer would dangle.
    std::vector<engine::Ref<GameObject>> loose;
    for (Brick* b : wall->brickList) loose.emplace_back(b->gameObject());
    for (engine::Transform* p : block->piecesTransformList) loose.emplace_back(p->gameObject());
    // The loose bricks and pieces have no parent by now and survive a scene change, so destroying
    // the element does not reach them through the hierarchy. The element has to take them along
    // itself, or they would stay behind.
    engine::Object::Destroy(wall->gameObject());
    engine::Object::Destroy(block->gameObject());
    StepFrames(1);
    for (auto& ref : loose) EXPECT_EQ(ref.Get(), nullptr);
}
