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
#include "game/roll/RollParts.h"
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
