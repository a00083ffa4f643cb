// Every shipped segment played through by a plain player with the real
// shovel, its model and its checks: the finger stays down, goes up a little
// before a block on the stick or a standing wall (so the roll flies ahead
// and smashes the wall) and down again once past. The shovel must come out
// at the far end unbroken, every wall must have fallen to a thrown roll,
// thrown rolls must stay on the stick while there is stick under them and
// never linger just ahead of the blade, and the lifted blade must pass
// over every block, never through its top.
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

/// What the random generator draws from: the normal and the special segments.
std::vector<std::string> DrawnSegmentNames() {
    std::ifstream in(std::filesystem::path(CURLWOOD_SOURCE_DIR) /
                     "assets/Game/Setting/LevelSegmentNames.asset");
    nlohmann::json names = nlohmann::json::parse(in);
    std::vector<std::string> out = names.at("normalSegmentNameList").get<std::vector<std::string>>();
    for (const std::string& n : names.at("specialSegmentNameList").get<std::vector<std::string>>())
        out.push_back(n);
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
    /// end, where rolling off is fine; null when all are on it.
    Roll* RollOffTheStick(float stickEnd) {
        for (Roll* roll : Rolls()) {
            engine::Vector3 p = roll->transform()->Position();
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

TEST_F(SegmentPlayTest, EverySegmentIsPassedAndEveryWallFallsToAThrownRoll) {
    for (const std::string& name : DrawnSegmentNames()) {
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
        bool down = false;
        int frame = 0, offAt = -1;
        engine::Vector3 offPosition;
        // The lifted blade over the blocks: how close its lowest edge came to a block's top.
        float clearance = 1e9f;
        // A thrown roll come to rest just ahead of the blade, in the way of the next one.
        int inTheWay = 0;
        float inTheWayAt = 0;
        std::map<Roll*, int> thrownAt;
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
                    p.z < length - 3.0f && !inTheWay++)
                    inTheWayAt = p.z;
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
            if (Roll* off = RollOffTheStick(length); off && offAt < 0) {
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
