// Every shipped segment played through by a plain player with the real
// shovel, its model and its checks: the finger stays down, goes up a little
// before a block on the stick or a standing wall (so the roll flies ahead
// and smashes the wall) and down again once past. The shovel must come out
// at the far end unbroken, every wall must have fallen to a thrown roll,
// thrown rolls must stay on the stick while there is stick under them
// (unless the shovel tipped them off its side as it reached them), never
// linger just ahead of the blade nor come back to it, and the lifted blade
// must pass over every block, never through its top. The end segment is
// played too: nothing thrown may lie on its golden stick in the blade's way.
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/entities/EntityGroupName.h"
#include "game/entities/EntityUtility.h"
#include "game/level/BlockWall.h"
#include "game/level/LevelSegment.h"
#include "game/level/LevelStreaming.h"
#include "game/roll/Roll.h"
#include "game/shovel/ShovelBroken.h"
#include "game/shovel/ShovelComponentFactory.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelModel.h"
#include "game/shovel/ShovelModelLoader.h"
#include "game/shovel/ShovelRepair.h"
#include "game/stick/StickPattern.h"
#include "tests/game/level/LevelTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace game;

namespace {

/// What the random generator draws from, the normal and the special
/// segments, and the end segment every level finishes on.
std::vector<std::string> PlayedSegmentNames() {
    std::ifstream in(std::filesystem::path(CURLWOOD_SOURCE_DIR) /
                     "assets/Game/Setting/LevelSegmentNames.asset");
    nlohmann::json names = nlohmann::json::parse(in);
    std::vector<std::string> out = names.at("normalSegmentNameList").get<std::vector<std::string>>();
    for (const std::string& n : names.at("specialSegmentNameList").get<std::vector<std::string>>())
        out.push_back(n);
    out.push_back("End");
    return out;
}


/// World boxes of the drawn meshes under `t`, only those below an object on
/// `layer` when it is given (-1: all of them).
void DrawnBoxes(engine::Transform* t, int layer, bool under, std::vector<engine::Bounds>& out) {
    engine::GameObject* go = t->gameObject();
    if (!go->ActiveSelf()) return;
    under = under || layer < 0 || go->Layer() == layer;
    if (under) {
        auto* r = go->GetComponent<engine::MeshRenderer>();
        auto* mf = go->GetComponent<engine::MeshFilter>();
        if (r && r->Enabled() && mf && mf->mesh())
            out.push_back(mf->mesh()->GetBounds().Transformed(t->LocalToWorldMatrix()));
    }
    for (engine::Transform* c : t->Children()) DrawnBoxes(c, layer, under, out);
}

/// Local z where the segment's last stick ends (the end segment's deck lies beyond it).
float StickEnd(LevelSegment& segment) {
    float end = 0;
    for (LevelSegmentElement* e : segment.elemnts)
        if (auto* stick = dynamic_cast<StickPattern*>(e))
            end = std::max(end, stick->transform()->LocalPosition().z + stick->PatternLength());
    return end;
}

bool Overlap(float a0, float a1, float b0, float b1) {
    return a0 < b1 && b0 < a1;
}

class SegmentPlayTest : public curlwood::test::LevelFixture {
protected:
    framework::EntityLogicBase* Show(const std::string& path, const char* group) {
        framework::Entity* shown = nullptr;
        EntityUtility::ShowEntity(path, group, [&](framework::Entity* e) { shown = e; }).Detach();
        for (int i = 0; i < 10 && !shown; ++i) StepFrames(1);
        return shown ? shown->Logic() : nullptr;
    }
    bool Ahead(engine::Vector3 from, float distance, int layer) {
        engine::RaycastHit hit;
        return world->Raycast(from, {0, 0, 1}, hit, distance, engine::LayerMask(layer),
                              engine::QueryTriggerInteraction::Collide);
    }
    void Touch(bool down) {
        if (down)
            Framework::Event()->Fire(nullptr, OnPlayerTouchDownEventArgs::Create());
        else
            Framework::Event()->Fire(nullptr, OnPlayerTouchUpEventArgs::Create());
    }
    /// The thrown rolls: root objects carrying a Roll.
    std::vector<Roll*> Rolls() {
        std::vector<engine::GameObject*> roots;
        engine->GetRootObjects(roots);
        std::vector<Roll*> rolls;
        for (engine::GameObject* go : roots)
            if (Roll* roll = go->GetComponent<Roll>(); roll && !go->IsDestroying()) rolls.push_back(roll);
        return rolls;
    }
    /// A thrown roll off the stick (sideways or through it) before its far
    /// end, where rolling off is fine, and away from the shovel, which tips
    /// the rolls in its way off the side; null when all are on it.
    Roll* RollOffTheStick(float stickEnd, float shovelZ) {
        for (Roll* roll : Rolls()) {
            engine::Vector3 p = roll->transform()->Position();
            if (p.z - roll->radius - shovelZ < 8.0f) continue;
            if (p.z < stickEnd - 1.5f && (std::fabs(p.x) >= 1.0f || p.y < -0.5f)) return roll;
        }
        return nullptr;
    }
};

TEST_F(SegmentPlayTest, AShownSegmentWaitsOutOfTheShovelsWayUntilPlaced) {
    // The crate stands at local z 12: unplaced at the origin it would catch a
    // shovel passing there.
    auto* segment =
        dynamic_cast<LevelSegment*>(Show("LevelSegment/WoodStick_Crate", EntityGroupName::LevelSegment));
    ASSERT_NE(segment, nullptr);
    StepFrames(1);
    engine::Collider* found[4];
    auto blocksAt = [&](float z) {
        return world->OverlapSphereNonAlloc({0, 0, z}, 1.5f, found, 4,
                                            engine::LayerMask(engine::Layers::BlockOnStick),
                                            engine::QueryTriggerInteraction::Collide);
    };
    EXPECT_LT(segment->CachedTransform()->Position().y, -100.0f);
    EXPECT_EQ(blocksAt(11), 0);
    LevelStreaming::PlaceAt(*segment, 100);
    EXPECT_EQ(blocksAt(111), 1) << "placed, its crate stands where the level wants it";
    EXPECT_EQ(blocksAt(11), 0);

    // Shown again after a hide, it waits again.
    EntityUtility::HideEntity(segment->GetEntity());
    StepFrames(1);
    ASSERT_EQ(Show("LevelSegment/WoodStick_Crate", EntityGroupName::LevelSegment), segment);
    StepFrames(1);
    EXPECT_EQ(blocksAt(11), 0);
    EXPECT_EQ(blocksAt(111), 0);
}

// A repaired shovel does not stand inside what broke it: the crate or the
// wall within reach of its checks is knocked away, with its own smash.
TEST_F(SegmentPlayTest, TheRepairKnocksAwayTheBlockOrWallThatBrokeTheShovel) {
    struct Case {
        const char* segment;
        float shovelZ;  ///< where the shovel broke, just short of the obstacle
    };
    const Case cases[] = {{"WoodStick_Crate", 11.0f}, {"WoodStick_Wall", 30.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segment);
        auto* segment =
            dynamic_cast<LevelSegment*>(Show(std::string("LevelSegment/") + c.segment, EntityGroupName::LevelSegment));
        ASSERT_NE(segment, nullptr);
        LevelStreaming::PlaceAt(*segment, 0);
        auto* shovel = dynamic_cast<ShovelEntity*>(Show("ShovelLogic", EntityGroupName::Shovel));
        ASSERT_NE(shovel, nullptr);
        shovel->CachedTransform()->SetPositionAndRotation({0, 0, c.shovelZ}, engine::IdentityRotation());
        world->SyncTransforms();
        shovel->AddComponent<ShovelBroken>();
        StepFrames(2);
        events->Clear();
        shovel->AddComponent<ShovelRepair>();
        StepFrames(2);
        EXPECT_EQ(events->Count("OnBlockBroken"), 1);
        EXPECT_EQ(events->Count("OnShovelRepair"), 1);
        // Nothing of it is left in the shovel's way.
        engine::Collider* found[2];
        engine::Vector3 at = shovel->CachedTransform()->Position();
        EXPECT_EQ(world->OverlapSphereNonAlloc(at, 1.5f, found, 2, engine::LayerMask(engine::Layers::BlockOnStick),
                                               engine::QueryTriggerInteraction::Collide),
                  0);
        EXPECT_FALSE(Ahead(at, 0.3f, engine::Layers::WallBreakChecker));
        EntityUtility::HideEntity(shovel->GetEntity());
        EntityUtility::HideEntity(segment->GetEntity());
        StepFrames(2);
    }
}

// A roll too small to break a wall bounces off it, back towards the shovel.
// It must not come back to the blade: the shovel tips it off the stick first.
TEST_F(SegmentPlayTest, ARollBouncingOffAWallNeverComesBackToTheBlade) {
    auto* segment =
        dynamic_cast<LevelSegment*>(Show("LevelSegment/WoodStick_Wall", EntityGroupName::LevelSegment));
    ASSERT_NE(segment, nullptr);
    LevelStreaming::PlaceAt(*segment, 0);
    BlockWall* wall = nullptr;
    for (LevelSegmentElement* e : segment->elemnts)
        if (auto* w = dynamic_cast<BlockWall*>(e)) wall = w;
    ASSERT_NE(wall, nullptr);
    const float wallZ = wall->transform()->Position().z;
    auto* shovel = dynamic_cast<ShovelEntity*>(Show("ShovelLogic", EntityGroupName::Shovel));
    ASSERT_NE(shovel, nullptr);
    shovel->CachedTransform()->SetPositionAndRotation({0, 0, wallZ - 10}, engine::IdentityRotation());
    ShovelComponentFactory::AddTestSceneComponents(shovel);
    for (int i = 0; i < 10 && !ShovelModelLoader::ModelOf(shovel); ++i) StepFrames(1);
    world->SyncTransforms();
    events->Clear();

    // A short press: a young roll, far below the wall's smallest breaking radius.
    Touch(true);
    StepFrames(24);
    Touch(false);
    StepFrames(1);
    std::vector<Roll*> thrown = Rolls();
    ASSERT_EQ(thrown.size(), 1u);
    Roll* roll = thrown[0];
    ASSERT_LT(roll->radius, wall->breakableRollMinRadius);
    bool wentAhead = false, reachedWall = false;
    int cameBack = 0;
    for (int frame = 0; frame < 120 && shovel->CachedTransform()->Position().z < wallZ - 1.5f; ++frame) {
        StepFrames(1);
        const engine::Vector3 p = roll->transform()->Position();
        const float nearGap = p.z - roll->radius - shovel->CachedTransform()->Position().z;
        const float vz = roll->Rigidbody()->Velocity().z;
        wentAhead = wentAhead || nearGap > 1.0f;
        reachedWall = reachedWall || p.z + roll->radius > wallZ - 1.0f;
        if (wentAhead && nearGap < 1.0f && vz < -1.0f && std::fabs(p.x) < 1.2f && p.y > -0.5f) ++cameBack;
    }
    EXPECT_TRUE(reachedWall) << "the roll should have reached the wall";
    EXPECT_EQ(events->Count("OnBlockBroken"), 0) << "too small to break it";
    EXPECT_EQ(cameBack, 0) << "the bounced roll came back to the blade";
    StepFrames(60);  // the shovel goes on into the wall: that is the next roll's job
    const engine::Vector3 p = roll->transform()->Position();
    EXPECT_TRUE(std::fabs(p.x) > 1.2f || p.y < -0.5f) << "tipped off the stick, at x " << p.x << " y " << p.y;

    Touch(false);
    EntityUtility::HideEntity(shovel->GetEntity());
    EntityUtility::HideEntity(segment->GetEntity());
    for (Roll* r : Rolls()) engine::Object::Destroy(r->gameObject());
    StepFrames(2);
}

TEST_F(SegmentPlayTest, EverySegmentIsPassedAndEveryWallFallsToAThrownRoll) {
    for (const std::string& name : PlayedSegmentNames()) {
        SCOPED_TRACE(name);
        auto* segment =
            dynamic_cast<LevelSegment*>(Show("LevelSegment/" + name, EntityGroupName::LevelSegment));
        ASSERT_NE(segment, nullptr);
        segment->CachedTransform()->SetPosition({0, 0, 0});
        int walls = 0;
        for (LevelSegmentElement* e : segment->elemnts) walls += dynamic_cast<BlockWall*>(e) != nullptr;

        auto* shovel = dynamic_cast<ShovelEntity*>(Show("ShovelLogic", EntityGroupName::Shovel));
        ASSERT_NE(shovel, nullptr);
        shovel->CachedTransform()->SetPositionAndRotation({0, 0, 0.5f}, engine::IdentityRotation());
        ShovelComponentFactory::AddTestSceneComponents(shovel);
        for (int i = 0; i < 10 && !ShovelModelLoader::ModelOf(shovel); ++i) StepFrames(1);
        world->SyncTransforms();
        events->Clear();

        const float length = segment->SegmentLength();
        const float stickEnd = StickEnd(*segment);
        bool down = false;
        int frame = 0, offAt = -1;
        engine::Vector3 offPosition;
        // The lifted blade over the blocks: how close its lowest edge came to a block's top.
        float clearance = 1e9f;
        // A thrown roll come to rest just ahead of the blade, in the way of the next one.
        int inTheWay = 0;
        float inTheWayAt = 0;
        std::map<Roll*, int> thrownAt;
        // A thrown roll that was once clear ahead and came back to the blade
        // (bounced off a wall it could not break).
        std::map<Roll*, bool> wentAhead;
        int cameBack = 0;
        float cameBackAt = 0;
        engine::Transform* blade = nullptr;
        if (ShovelModel* model = ShovelModelLoader::ModelOf(shovel))
            if (model->ViewRootObject()) blade = model->ViewRootObject()->transform()->Find("Tool/Head/Blade");
        ASSERT_NE(blade, nullptr);
        for (; frame < 60 * 30 && shovel->CachedTransform()->Position().z < length; ++frame) {
            engine::Vector3 at = shovel->CachedTransform()->Position() + engine::Vector3(0, 0.3f, 0);
            // Blade up from a little before a block on the stick until it is out of
            // the shovel's reach behind, and a few units before a wall so the
            // thrown roll gets there first.
            const float reach = shovel->ShovelSetting()->BlockOnStickCheckRadius() + 0.5f;
            engine::Collider* around[1];
            bool lift = Ahead(at, 2.5f, engine::Layers::BlockOnStick) ||
                        world->OverlapSphereNonAlloc(at, reach, around, 1,
                                                     engine::LayerMask(engine::Layers::BlockOnStick),
                                                     engine::QueryTriggerInteraction::Collide) > 0 ||
                        Ahead(at, 6.0f, engine::Layers::WallBreakChecker);
            if (lift == down) Touch(down = !lift);
            StepFrames(1);
            for (Roll* roll : Rolls()) {
                // A second after its throw a roll should be well on its way.
                auto seen = thrownAt.try_emplace(roll, frame).first->second;
                const engine::Vector3 p = roll->transform()->Position();
                const float ahead = p.z - shovel->CachedTransform()->Position().z;
                if (frame - seen > 60 && ahead > -0.5f && ahead < 3.0f && std::fabs(p.x) < 1.0f && p.y > -0.5f &&
                    p.z < stickEnd - 3.0f && !inTheWay++)
                    inTheWayAt = p.z;
                const float nearGap = ahead - roll->radius;
                bool& clear = wentAhead[roll];
                clear = clear || nearGap > 1.0f;
                if (clear && nearGap < 1.0f && p.z + roll->radius > shovel->CachedTransform()->Position().z - 0.5f &&
                    roll->Rigidbody() && roll->Rigidbody()->Velocity().z < -1.0f && std::fabs(p.x) < 1.2f &&
                    p.y > -0.5f && !cameBack++)
                    cameBackAt = p.z;
            }
            if (!down) {
                std::vector<engine::Bounds> bladeBox, blocks;
                DrawnBoxes(blade, -1, true, bladeBox);
                DrawnBoxes(segment->CachedTransform(), engine::Layers::BlockOnStick, false, blocks);
                for (const engine::Bounds& b : bladeBox)
                    for (const engine::Bounds& k : blocks)
                        if (Overlap(b.Min().z, b.Max().z, k.Min().z, k.Max().z) &&
                            Overlap(b.Min().x, b.Max().x, k.Min().x, k.Max().x))
                            clearance = std::min(clearance, b.Min().y - k.Max().y);
            }
            if (shovel->ContainComponent(EntityComponentID::ShovelBroken)) break;
            if (Roll* off = RollOffTheStick(stickEnd, shovel->CachedTransform()->Position().z); off && offAt < 0) {
                offAt = frame;
                offPosition = off->transform()->Position();
            }
        }
        EXPECT_LT(offAt, 0) << "a thrown roll left the stick at frame " << offAt << ", at x " << offPosition.x
                            << " y " << offPosition.y << " z " << offPosition.z;
        EXPECT_FALSE(shovel->ContainComponent(EntityComponentID::ShovelBroken))
            << "broken at z " << shovel->CachedTransform()->Position().z;
        EXPECT_GE(shovel->CachedTransform()->Position().z, length);
        EXPECT_GT(clearance, 0.0f) << "the lifted blade went through the top of a block by " << -clearance;
        EXPECT_EQ(inTheWay, 0) << "a thrown roll was still just ahead of the blade a second after its throw, at z "
                               << inTheWayAt;
        EXPECT_EQ(cameBack, 0) << "a thrown roll came back to the blade, at z " << cameBackAt;
        if (down) Touch(false);
        StepFrames(2);
        EXPECT_GE(events->Count("OnBlockBroken"), walls);
        EXPECT_GT(events->Count("OnRollGenerated"), 0);

        EntityUtility::HideEntity(shovel->GetEntity());
        EntityUtility::HideEntity(segment->GetEntity());
        for (Roll* roll : Rolls()) engine::Object::Destroy(roll->gameObject());
        StepFrames(2);
    }
}

}  // namespace
