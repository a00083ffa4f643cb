// Rolls retired into the roll pool and grown on again: the reused objects are
// a new roll for every handle (what was kept of the old one reads null), and
// the pool's own parts still hold together, grow, throw and collide.
#include "game/roll/RollPool.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/roll/Roll.h"
#include "game/roll/RollMeshGenerator.h"
#include "game/level/GeneratedRollManageSystem.h"
#include "game/roll/RollParts.h"
#include "game/roll/SubMeshGenerator.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace game;
using engine::Vector3;

namespace {

/// Notes the bodies that hit the floor.
struct FloorHits : engine::Behaviour {
    std::vector<engine::Rigidbody*> bodies;
    void OnCollisionEnter(const engine::Collision& c) override { bodies.push_back(c.rigidbody.Get()); }
};

class RollPoolTest : public curlwood::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine->AddModule<engine::PhysicsWorld>();
        engine::GameObject* floor = engine::GameObject::Create("floor");
        floor->transform()->SetPosition(Vector3(0, -0.5f, 0));
        floor->AddComponent<engine::BoxCollider>()->SetSize(Vector3(100, 1, 100));
        hits = floor->AddComponent<FloorHits>();
        setting = std::make_shared<RollGenerateSetting>();
        setting->rollOutsideMaterial = std::make_shared<engine::Material>();
    }
    void TearDown() override {
        pool.Clear();
        GameFixture::TearDown();
    }
    /// Grows a roll (on `reused` parts, or new objects) 10 units up and throws it.
    Roll* Throw(std::unique_ptr<RollParts> reused) {
        std::unique_ptr<RollMeshGenerator> g;
        if (reused) {
            reused->root->transform()->SetPosition(Vector3(0, 10, 0));
            g = std::make_unique<RollMeshGenerator>(std::move(reused), setting);
        } else {
            engine::GameObject* root = engine::GameObject::Create("Roll");
            root->transform()->SetPosition(Vector3(0, 10, 0));
            g = std::make_unique<RollMeshGenerator>(root->transform(), setting);
        }
        g->GenerateDegreeDelta(360);
        return g->GenerateThrowOutRoll();  // the generator's end hands the parts to the roll
    }
    /// Retires `roll` and, after the frame's end, takes its parts back.
    std::unique_ptr<RollParts> RetireAndTake(Roll* roll) {
        EXPECT_TRUE(pool.Retire(roll));
        EXPECT_EQ(pool.Take(), nullptr);  // not before the frame's end
        StepFrames(1);
        return pool.Take();
    }
    RollPool pool;
    FloorHits* hits = nullptr;
    std::shared_ptr<RollGenerateSetting> setting;
};

}  // namespace

// Whatever anyone kept of a retired roll (an event record's roll, a camera's
// focus on its root, a list of its bodies or colliders, a mesh object) reads
// null once its objects are handed out as the next roll, not the newcomer.
TEST_F(RollPoolTest, HandlesToARetiredRollReadNullOnceItsPartsAreReused) {
    Roll* first = Throw(nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->parts, nullptr);
    RollParts& p = *first->parts;
    struct Case {
        std::string name;
        engine::Ref<engine::Object> kept;
    } cases[] = {{"the roll", first},
                 {"its root", p.root},
                 {"its body", p.body},
                 {"its outside collider", p.outsideCollider},
                 {"its side collider", p.sideCollider},
                 {"a surface object", p.inside->RootObject()},
                 {"a surface's renderer", p.terminal->RootObject()->GetComponent<engine::MeshRenderer>()}};
    std::vector<engine::Object*> objects;
    for (const Case& c : cases) objects.push_back(c.kept.Get());

    std::unique_ptr<RollParts> parts = RetireAndTake(first);
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->roll.Get(), first);  // the same objects, reused
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(cases[i].kept.Get(), nullptr);
        EXPECT_EQ(engine::Ref<engine::Object>(objects[i]).Get(), objects[i]);  // alive, a new roll
    }
}

// Two rounds of reuse: the pool's parts and the handles the roll's pieces
// keep to each other follow the renewal, so the reused roll grows on its old
// meshes, is thrown, falls and lands on the floor with its own body.
TEST_F(RollPoolTest, AReusedRollGrowsIsThrownAndCollides) {
    Roll* roll = Throw(nullptr);
    ASSERT_NE(roll, nullptr);
    StepSeconds(2);
    engine::GameObject* root = roll->gameObject();
    engine::Rigidbody* body = roll->Rigidbody();
    ASSERT_NE(body, nullptr);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::unique_ptr<RollParts> parts = RetireAndTake(roll);
        ASSERT_NE(parts, nullptr);
        EXPECT_TRUE(parts->Intact());
        EXPECT_EQ(parts->root.Get(), root);
        EXPECT_EQ(parts->body.Get(), body);
        EXPECT_EQ(parts->roll->Rigidbody(), body);
        EXPECT_EQ(parts->outsideCollider->gameObject(), parts->outside->RootObject());
        // The generators' renderers took the new roll's material.
        setting->rollOutsideMaterial = std::make_shared<engine::Material>();
        engine::MeshRenderer* renderer = parts->outside->RootObject()->GetComponent<engine::MeshRenderer>();

        hits->bodies.clear();
        roll = Throw(std::move(parts));
        ASSERT_NE(roll, nullptr);
        EXPECT_EQ(roll->gameObject(), root);
        EXPECT_EQ(roll->Rigidbody(), body);
        EXPECT_EQ(renderer->material(), setting->rollOutsideMaterial.get());
        ASSERT_NE(roll->parts, nullptr);
        EXPECT_TRUE(roll->parts->Intact());
        EXPECT_GT(roll->parts->outside->Mesh()->Vertices().size(), 0u);
        StepSeconds(3);
        float y = root->transform()->Position().y;
        EXPECT_LT(y, 9.0f);  // it fell
        EXPECT_GT(y, 0.2f);  // and rests on its hulls
        EXPECT_NE(std::find(hits->bodies.begin(), hits->bodies.end(), body), hits->bodies.end());
    }
}

namespace {

/// The three strip meshes of a roll, as lists to compare.
struct StripContents {
    std::vector<Vector3> vertices, normals;
    std::vector<engine::Vector2> uvs;
    std::vector<int32_t> triangles;
    bool operator==(const StripContents&) const = default;
};
std::vector<StripContents> Contents(const RollMeshGenerator& g) {
    std::vector<StripContents> out;
    for (const SubMeshGenerator* s : {static_cast<const SubMeshGenerator*>(g.Outside()),
                                      static_cast<const SubMeshGenerator*>(g.Inside()),
                                      static_cast<const SubMeshGenerator*>(g.Side())}) {
        const engine::Mesh& m = *s->Mesh();
        out.push_back({{m.Vertices().begin(), m.Vertices().end()},
                       {m.Normals().begin(), m.Normals().end()},
                       {m.Uvs().begin(), m.Uvs().end()},
                       {m.Triangles().begin(), m.Triangles().end()}});
    }
    return out;
}

/// What a roll grown to `degree` in steps of `step` degrees looks like when
/// built from scratch every time in its own lists.
std::vector<StripContents> Reference(const std::shared_ptr<RollGenerateSetting>& setting, float degree, float step) {
    engine::GameObject* root = engine::GameObject::Create("reference");
    RollMeshGenerator g(root->transform(), setting);
    g.SetAlwaysFullRebuild(true);
    for (float d = 0; d < degree; d += step) g.GenerateDegreeDelta(std::min(step, degree - d));
    std::vector<StripContents> out = Contents(g);
    g.Dispose();
    engine::Object::Destroy(root);
    return out;
}

}  // namespace

// Spares are rolls made the way a thrown roll is and retired at once: intact,
// out of the world with their physics records kept, takeable after the
// frame's end with their colliders, body and Roll off; filling again only
// tops the pool up.
TEST_F(RollPoolTest, SparesWaitIntactOutOfTheWorldAndATopUpMakesOnlyWhatIsMissing) {
    auto* physics = engine::PhysicsWorld::Current();
    const int bodies = physics->BodyCount();
    pool.Prepare(setting, 3, 540, 2000);
    EXPECT_EQ(pool.Count(), 3u);
    EXPECT_GE(pool.Room().FaceRoom(), 2000);
    EXPECT_FALSE(pool.Room().lent);
    EXPECT_EQ(pool.Take(), nullptr);  // not before the frame's end
    StepFrames(1);
    EXPECT_EQ(physics->BodyCount(), bodies);
    EXPECT_GE(physics->ParkedColliderCount(), 6);  // two hulls each, kept for their throw
    pool.Prepare(setting, 4, 540, 2000);
    EXPECT_EQ(pool.Count(), 4u);
    StepFrames(1);
    std::vector<std::unique_ptr<RollParts>> taken;
    while (auto p = pool.Take()) taken.push_back(std::move(p));
    ASSERT_EQ(taken.size(), 4u);
    for (auto& p : taken) {
        EXPECT_TRUE(p->Intact());
        EXPECT_TRUE(p->root->ActiveSelf());
        EXPECT_FALSE(p->outsideCollider->Enabled());
        EXPECT_FALSE(p->sideCollider->Enabled());
        EXPECT_FALSE(p->body->Enabled());
        EXPECT_FALSE(p->roll->Enabled());
        EXPECT_GT(p->faceRoom, 0);
    }
    for (auto& p : taken) engine::Object::Destroy(p->root.Get());
}

// A roll grows in the room the pool lends it (on a spare or on new objects)
// with the very meshes it would have in its own lists, allocating nothing as
// it grows; at the throw the room goes back whole and the thrown roll keeps
// its meshes in its own storage, grown for them at the throw when it was too
// small (new objects, a spare made shorter).
TEST_F(RollPoolTest, ARollGrowsInTheLentRoomAsInItsOwnListsAndGivesTheRoomBackAtItsThrow) {
    pool.MakeCurrent();
    pool.Prepare(setting, 2, 1440, 4000);
    StepFrames(1);
    const int room = pool.Room().FaceRoom();
    struct Case {
        const char* name;
        bool onSpare;
        float degree;
        bool fitsItsStorage;  ///< the throw allocates nothing
    } cases[] = {{"a spare, shorter than its storage", true, 1080, true},
                 {"new objects", false, 720, false},
                 {"a spare, longer than its storage", true, 2880, false},
                 {"a spare after that", true, 1080, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RollMeshGenerator> g;
        if (c.onSpare) {
            std::unique_ptr<RollParts> parts = pool.Take();
            ASSERT_NE(parts, nullptr);
            g = std::make_unique<RollMeshGenerator>(std::move(parts), setting);
        } else {
            g = std::make_unique<RollMeshGenerator>(engine::GameObject::Create("Roll")->transform(), setting);
        }
        EXPECT_TRUE(g->GrowsInLentRoom());
        EXPECT_TRUE(pool.Room().lent);
        g->GenerateDegreeDelta(0);
        const long before = curlwood::test::AllocationCount();
        for (float d = 0; d < c.degree; d += 12) g->GenerateDegreeDelta(std::min(12.0f, c.degree - d));
        if (curlwood::test::AllocationCountingActive()) {
            EXPECT_EQ(curlwood::test::AllocationCount() - before, 0);
        }
        const std::vector<StripContents> want = Reference(setting, c.degree, 12);
        EXPECT_TRUE(Contents(*g) == want);
        const long beforeThrow = curlwood::test::AllocationCount();
        Roll* roll = g->GenerateThrowOutRoll();
        ASSERT_NE(roll, nullptr);
        if (c.fitsItsStorage && curlwood::test::AllocationCountingActive()) {
            EXPECT_EQ(curlwood::test::AllocationCount() - beforeThrow, 0);
        }
        EXPECT_FALSE(pool.Room().lent);
        EXPECT_TRUE(Contents(*g) == want) << "the thrown roll's meshes changed";
        EXPECT_EQ(pool.Room().FaceRoom(), room) << "the room came back whole";
        g.reset();
        ASSERT_TRUE(pool.Retire(roll));
        StepFrames(1);
    }
}

// A roll disposed while it grows (the shovel broke) gives the room back too.
TEST_F(RollPoolTest, ADisposedRollGivesTheRoomBack) {
    pool.MakeCurrent();
    pool.Prepare(setting, 1, 360, 3000);
    StepFrames(1);
    const int room = pool.Room().FaceRoom();
    auto g = std::make_unique<RollMeshGenerator>(pool.Take(), setting);
    ASSERT_TRUE(g->GrowsInLentRoom());
    g->GenerateDegreeDelta(2000);
    engine::GameObject* root = g->MeshRoot()->gameObject();
    g->Dispose();
    EXPECT_FALSE(pool.Room().lent);
    EXPECT_EQ(pool.Room().FaceRoom(), room);
    g.reset();
    engine::Object::Destroy(root);
}

// Spares belong to the scene they were made in and to the keeper that took
// them: a scene change or the keeper's removal (a restart) destroys them, and
// the pool then hands out nothing stale.
TEST_F(RollPoolTest, SparesGoWithTheSceneAndWithTheRollKeeper) {
    pool.Prepare(setting, 3, 360, 500);
    StepFrames(1);
    engine->DestroySceneObjects();
    StepFrames(1);
    EXPECT_EQ(pool.Take(), nullptr);
    EXPECT_EQ(pool.Count(), 0u);

    GeneratedRollManageSystem keeper;
    RollPool level;
    level.Prepare(setting, 3, 360, 500);
    keeper.Pool().Adopt(level);
    EXPECT_EQ(level.Count(), 0u);
    EXPECT_EQ(keeper.Pool().Count(), 3u);
    EXPECT_GE(keeper.Pool().Room().FaceRoom(), 500);
    StepFrames(1);
    keeper.OnAdd();
    EXPECT_EQ(RollPool::Current(), &keeper.Pool());
    keeper.OnRemove();
    StepFrames(1);
    EXPECT_EQ(keeper.Pool().Count(), 0u);
    int left = 0;
    for (const auto& owned : engine->Objects())
        if (owned->Name() == "Roll") ++left;
    EXPECT_EQ(left, 0);
}
