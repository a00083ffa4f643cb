// The shipped level content: every segment template, the terrain and the
// thrown coin load and instantiate cleanly, and the segments keep the
// promises the shovel and the rolls rely on (stick top at y = 0 along every
// pattern, wall volumes where the shovel's ray meets them, break thresholds
// a roll grown on the run-up can reach, a level end point in the end segment).
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/entity/EntityLogicBase.h"
#include "game/entities/EntityGroupName.h"
#include "game/entities/EntityUtility.h"
#include "game/level/BlockWall.h"
#include "game/level/BreakableBlock.h"
#include "game/level/CoinBonusBoxGroup.h"
#include "game/level/LevelSegment.h"
#include "game/level/TerrainEntity.h"
#include "game/level/ThrowCoinEntity.h"
#include "game/roll/RollMeshGenerator.h"
#include "game/shovel/ShovelEntity.h"
#include "game/stick/StickCollidePart.h"
#include "game/stick/StickPattern.h"
#include "tests/game/level/LevelTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace game;
namespace fs = std::filesystem;

namespace {

const fs::path kEntities = fs::path(CURLWOOD_SOURCE_DIR) / "assets/Game/Entity";

std::vector<std::string> ShippedSegmentNames() {
    std::vector<std::string> names;
    for (const auto& f : fs::directory_iterator(kEntities / "LevelSegment")) {
        std::string file = f.path().filename().string();
        const std::string ext = ".prefab.json";
        if (file.size() > ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0)
            names.push_back(file.substr(0, file.size() - ext.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

class LevelTemplatesTest : public curlwood::test::LevelFixture {
protected:
    /// Shows the template and steps until it is in; null when it never came.
    framework::EntityLogicBase* Show(const std::string& path, const char* group) {
        framework::Entity* shown = nullptr;
        EntityUtility::ShowEntity(path, group, [&](framework::Entity* e) { shown = e; }).Detach();
        for (int i = 0; i < 10 && !shown; ++i) StepFrames(1);
        return shown ? shown->Logic() : nullptr;
    }

    /// Outer radius of a roll of `setting` pared over `distance` at the shovel's speed, grown
    /// the way the paring grows it (the arc rolled equals the distance moved).
    float RadiusAfterParing(const std::shared_ptr<RollGenerateSetting>& setting, float distance,
                            float moveSpeed) {
        engine::GameObject* go = engine::GameObject::Create("Roll");
        RollMeshGenerator roll(go->transform(), setting);
        const float dt = 1.0f / 60.0f;
        for (float moved = 0; moved < distance; moved += moveSpeed * dt) {
            float r = roll.CurrentInnerRadius(), t = roll.CurrentThickness();
            roll.GenerateDegreeDelta(std::min(moveSpeed * dt / ((r + t) * 6.2831855f) * 360.0f, 360.0f));
        }
        float radius = roll.CurrentOuterRadius();
        roll.Dispose();
        engine::Object::Destroy(go);
        return radius;
    }
};

}  // namespace

TEST_F(LevelTemplatesTest, EveryNamedSegmentIsShippedAndEveryShippedOneIsNamed) {
    std::ifstream in(fs::path(CURLWOOD_SOURCE_DIR) / "assets/Game/Setting/LevelSegmentNames.asset");
    nlohmann::json names = nlohmann::json::parse(in);
    std::vector<std::string> shipped = ShippedSegmentNames();
    std::set<std::string> named;
    for (const char* list : {"normalSegmentNameList", "specialSegmentNameList", "endSegmentNameList"}) {
        ASSERT_TRUE(names[list].is_array() && !names[list].empty()) << list;
        for (const auto& n : names[list]) {
            named.insert(n.get<std::string>());
            EXPECT_TRUE(std::count(shipped.begin(), shipped.end(), n.get<std::string>()))
                << n << " in " << list;
        }
    }
    named.insert("WoodStick");  // the wood-stick generator's own segment
    for (const std::string& s : shipped) EXPECT_TRUE(named.count(s)) << s << " is shipped but never drawn";
}

TEST_F(LevelTemplatesTest, EveryShippedSegmentLoadsAndKeepsItsPromises) {
    auto* shovel = dynamic_cast<ShovelEntity*>(Show("ShovelLogic", EntityGroupName::Shovel));
    ASSERT_NE(shovel, nullptr);
    const float moveSpeed = shovel->shovelSetting->MoveSpeed();
    const float throwSpeed = engine::Magnitude(shovel->shovelSetting->ThrowVelocity());

    float placeAt = 100;  // apart from each other and from the shovel
    for (const std::string& name : ShippedSegmentNames()) {
        SCOPED_TRACE(name);
        engine::LogCapture log;
        auto* segment =
            dynamic_cast<LevelSegment*>(Show("LevelSegment/" + name, EntityGroupName::LevelSegment));
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Errors().empty() ? "" : log.Errors()[0]);
        segment->CachedTransform()->SetPosition({0, 0, placeAt});
        world->SyncTransforms();
        ASSERT_GT(segment->SegmentLength(), 0);
        EXPECT_EQ(segment->Type() == SegmentType::End, name == "End");
        ASSERT_FALSE(segment->elemnts.empty());

        std::vector<StickPattern*> patterns;
        for (LevelSegmentElement* e : segment->elemnts) {
            ASSERT_NE(e, nullptr);
            if (auto* p = dynamic_cast<StickPattern*>(e)) patterns.push_back(p);
        }
        ASSERT_FALSE(patterns.empty());
        // The blade's ray finds the stick's top at y = 0 along every pattern, on the
        // pattern's own collider; and the pattern is shown (it has its groove).
        for (StickPattern* p : patterns) {
            ASSERT_NE(p->GrooveGenerator(), nullptr);
            ASSERT_NE(p->RollGenerateSetting(), nullptr);
            float z0 = p->transform()->Position().z;
            for (float at : {0.05f, 0.5f, 0.95f}) {
                engine::RaycastHit hit;
                float z = z0 + p->PatternLength() * at;
                ASSERT_TRUE(
                    world->Raycast({0, 10, z}, {0, -1, 0}, hit, 20, engine::LayerMask(engine::Layers::Stick)))
                    << "no stick at z " << z - placeAt;
                EXPECT_NEAR(hit.point.y, 0, 0.01f);  // the ray test's own precision
                auto* part = hit.collider->gameObject()->GetComponent<StickCollidePart>();
                ASSERT_NE(part, nullptr);
                EXPECT_EQ(part->OwnerPattern(), p);
            }
        }
        // Patterns of one roll setting laid end to end, so one roll continues across them.
        for (size_t i = 1; i < patterns.size(); ++i) {
            EXPECT_NEAR(patterns[i]->transform()->Position().z,
                        patterns[i - 1]->transform()->Position().z + patterns[i - 1]->PatternLength(), 1e-4f);
            EXPECT_EQ(patterns[i]->RollGenerateSetting(), patterns[0]->RollGenerateSetting());
        }
        float stickStart = patterns[0]->transform()->Position().z;

        // Walls stand across the shovel's path, and a roll grown on the run-up before them breaks them.
        for (LevelSegmentElement* e : segment->elemnts) {
            engine::BoxCollider* volume = nullptr;
            float minRadius = 0, minVelocity = 0;
            if (auto* w = dynamic_cast<BlockWall*>(e)) {
                volume = w->checkBoxCollider;
                minRadius = w->breakableRollMinRadius;
                minVelocity = w->breakableRollMinVelocity;
                ASSERT_NE(volume, nullptr);
                EXPECT_EQ(volume->gameObject()->Layer(), engine::Layers::WallBreakChecker);
                EXPECT_FALSE(w->brickList.empty());
                engine::RaycastHit hit;
                EXPECT_TRUE(world->Raycast({0, 0, stickStart}, {0, 0, 1}, hit, segment->SegmentLength(),
                                           engine::LayerMask(engine::Layers::WallBreakChecker),
                                           engine::QueryTriggerInteraction::Collide))
                    << "the shovel's forward ray along the stick's top misses the wall";
            } else if (auto* b = dynamic_cast<BreakableBlock*>(e)) {
                volume = b->checkBoxCollider;
                minRadius = b->breakableRollMinRadius;
                minVelocity = b->breakableRollMinVelocity;
                ASSERT_NE(volume, nullptr);
            } else {
                continue;
            }
            EXPECT_TRUE(volume->IsTrigger());
            EXPECT_LT(minVelocity, throwSpeed * 0.75f)
                << "a thrown roll must still be fast enough on arrival";
            // The player lifts the blade a few units before the volume: the roll then
            // flies on while the shovel closes in.
            float nearFace = volume->transform()->Position().z + volume->Center().z - volume->Size().z / 2;
            float runUp = nearFace - stickStart - 3.0f;
            EXPECT_GE(RadiusAfterParing(patterns[0]->RollGenerateSetting(), runUp, moveSpeed), minRadius)
                << "element at z " << nearFace - placeAt << " cannot be broken";
        }

        if (name == "End") {
            EXPECT_TRUE(patterns[0]->RollGenerateSetting()->isEndRoll);
            engine::RaycastHit hit;
            float stickEnd = stickStart + patterns.back()->PatternLength();
            EXPECT_FALSE(world->Raycast({0, 0, stickEnd}, {0, 0, 1}, hit, 1.0f,
                                        engine::LayerMask(engine::Layers::LevelEndPoint),
                                        engine::QueryTriggerInteraction::Collide))
                << "a shovel stopped at the stick's end must not reach the end point yet";
            EXPECT_TRUE(world->Raycast({0, 0, stickEnd}, {0, 0, 1}, hit, segment->SegmentLength(),
                                       engine::LayerMask(engine::Layers::LevelEndPoint),
                                       engine::QueryTriggerInteraction::Collide));
            EXPECT_NE(segment->gameObject()->GetComponentInChildren<CoinBonusBoxGroup>(true), nullptr);
        }
        placeAt += 100;
    }
}

TEST_F(LevelTemplatesTest, TerrainAndThrownCoinLoad) {
    engine::LogCapture log;
    auto* terrain = dynamic_cast<TerrainEntity*>(Show("Terrain", EntityGroupName::SceneBackGround));
    ASSERT_NE(terrain, nullptr);
    EXPECT_GT(terrain->TerrainLength(), 0);
    auto* coin = dynamic_cast<ThrowCoinEntity*>(Show("ThrowCoin", EntityGroupName::Coin));
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(coin->Rigidbody(), nullptr);
    EXPECT_FALSE(coin->Rigidbody()->IsKinematic());
    EXPECT_TRUE(coin->Visible());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}
