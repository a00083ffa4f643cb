// The thrown-roll keeper: rolls that fall below the limit go in the frame
// they cross it, the others keep their order, and removal takes every
// remaining roll with it. A roll out of play behind the view goes too; one
// ahead of the shovel or in view stays.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SystemEntry.h"
#include "game/level/GeneratedRollManageSystem.h"
#include "game/roll/Roll.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

class GeneratedRollManageSystemTest : public curlwood::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        system = std::make_shared<GeneratedRollManageSystem>();
        SystemEntry::AddSystem(system);
        StepFrames(1);
    }
    /// A thrown roll at height `y`, announced as the game does.
    engine::Ref<Roll> Throw(float y) { return ThrowAt({0, y, 10}); }
    engine::Ref<Roll> ThrowAt(engine::Vector3 at, float radius = 0.5f) {
        engine::GameObject* go = engine::GameObject::Create("Roll");
        go->transform()->SetPosition(at);
        Roll* roll = go->AddComponent<Roll>();
        roll->radius = radius;
        Framework::Event()->Fire(nullptr, OnRollGeneratedEventArgs::Create(roll));
        return roll;
    }
    std::vector<Roll*> Recorded() const {
        std::vector<Roll*> out;
        for (auto& r : system->AllGeneratedRollList()) out.push_back(r.Get());
        return out;
    }
    std::shared_ptr<GeneratedRollManageSystem> system;
};

TEST_F(GeneratedRollManageSystemTest, RollsBelowTheLimitGoInTheSameFrameAndTheRestKeepTheirOrder) {
    engine::Ref<Roll> a = Throw(0);
    engine::Ref<Roll> exactlyAtLimit = Throw(-50.0f);
    engine::Ref<Roll> b = Throw(-50.01f);
    engine::Ref<Roll> c = Throw(2);
    engine::Ref<Roll> d = Throw(-400);
    StepFrames(2);  // delivered and recorded, then checked in the next pass
    EXPECT_FALSE(b);
    EXPECT_FALSE(d);
    ASSERT_TRUE(a && exactlyAtLimit && c);
    EXPECT_EQ(Recorded(), (std::vector<Roll*>{a.Get(), exactlyAtLimit.Get(), c.Get()}));

    // Two falling together later go together.
    a->transform()->SetPosition({0, -60, 0});
    c->transform()->SetPosition({0, -51, 0});
    StepFrames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(c);
    EXPECT_EQ(Recorded(), (std::vector<Roll*>{exactlyAtLimit.Get()}));
}

TEST_F(GeneratedRollManageSystemTest, ARollDestroyedElsewhereIsForgotten) {
    engine::Ref<Roll> a = Throw(0);
    engine::Ref<Roll> b = Throw(0);
    StepFrames(1);
    engine::Object::Destroy(a->gameObject());
    StepFrames(2);
    EXPECT_EQ(Recorded(), (std::vector<Roll*>{b.Get()}));
}

TEST_F(GeneratedRollManageSystemTest, ClearAndRemovalDestroyEveryRollAndRemovalStopsListening) {
    engine::Ref<Roll> a = Throw(0);
    StepFrames(1);
    system->ClearAllRolls();
    StepFrames(1);
    EXPECT_FALSE(a);
    EXPECT_TRUE(SystemEntry::ContainSystem(SystemID::GeneratedRollManageSystem));

    engine::Ref<Roll> b = Throw(0);
    engine::Ref<Roll> c = Throw(5);
    StepFrames(1);
    SystemEntry::RemoveSystem(SystemID::GeneratedRollManageSystem);
    StepFrames(1);
    EXPECT_FALSE(b);
    EXPECT_FALSE(c);
    EXPECT_TRUE(Recorded().empty());

    engine::Ref<Roll> late = Throw(-100);  // nobody keeps it any more
    StepFrames(2);
    EXPECT_TRUE(late);
    EXPECT_TRUE(Recorded().empty());
}

/// The shovel at `shovelZ` (100 unless told) running along +z at 5 units a
/// second, the camera 10 behind it and 8 up, looking 30 degrees down with a
/// 60 degree view: it sees the stick from about 4.6 in front of itself, so
/// from z = 94.6 on.
GeneratedRollManageSystem::PlayView LevelView(float shovelZ = 100) {
    engine::GameObject* go = engine::GameObject::Create("Camera");
    go->transform()->SetPosition({0, 8, shovelZ - 10});
    go->transform()->SetRotation(engine::AngleAxis(30, engine::vec3::right));
    auto* camera = go->AddComponent<engine::Camera>();
    camera->SetTargetSize(1080, 1920);
    GeneratedRollManageSystem::PlayView view;
    view.hasShovel = true;
    view.shovelPosition = {0, 0, shovelZ};
    view.shovelForward = {0, 0, 1};
    view.shovelSpeed = 5;
    view.hasCamera = true;
    view.frustum = engine::Frustum::FromViewProjection(camera->ProjectionMatrix() * camera->WorldToCameraMatrix());
    engine::Object::DestroyImmediate(go);
    return view;
}

TEST_F(GeneratedRollManageSystemTest, ARollOutOfPlayBehindTheViewIsRetiredAndOneAheadOrInViewIsNot) {
    const GeneratedRollManageSystem::PlayView view = LevelView();
    struct Case {
        const char* what;
        engine::Vector3 at, velocity;
        float radius;
        bool retired;
    } cases[] = {
        {"lying on the stick far behind", {0, 0, 70}, {0, 0, 0}, 0.5f, true},
        {"behind and drifting on, slower than the shovel", {0, 0, 70}, {0, 0, 3}, 0.5f, true},
        {"off the stick behind, falling", {-6, -20, 80}, {0, -15, 0}, 2.0f, true},
        {"behind the shovel but still in view", {0, 0, 97}, {0, 0, 0}, 0.5f, false},
        {"a big roll behind the camera reaching into view", {0, 0, 92}, {0, 0, 0}, 4.0f, false},
        {"behind, catching up with the shovel", {0, 0, 70}, {0, 0, 8}, 0.5f, false},
        {"ahead in view", {0, 0, 130}, {0, 0, 10}, 0.5f, false},
        {"ahead beside the stick, out of view", {60, 0, 120}, {0, 0, 0}, 0.5f, false},
        {"at rest just ahead of the shovel", {0, 0, 101}, {0, 0, 0}, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GeneratedRollManageSystem::IsOutOfPlay(c.at, c.radius, c.velocity, view), c.retired);
    }
    // Without a shovel or a camera nothing can be judged out of view.
    GeneratedRollManageSystem::PlayView blind = view;
    blind.hasShovel = false;
    EXPECT_FALSE(GeneratedRollManageSystem::IsOutOfPlay({0, 0, 70}, 0.5f, {0, 0, 0}, blind));
    blind = view;
    blind.hasCamera = false;
    EXPECT_FALSE(GeneratedRollManageSystem::IsOutOfPlay({0, 0, 70}, 0.5f, {0, 0, 0}, blind));

    // The system applies it every frame, to thrown rolls only, and keeps the rest in order.
    system->OverridePlayView(&view);
    engine::Ref<Roll> behind = ThrowAt({0, 0, 70});
    engine::Ref<Roll> seen = ThrowAt({0, 0, 97});
    engine::Ref<Roll> ahead = ThrowAt({0, 0, 130});
    engine::Ref<Roll> beside = ThrowAt({60, 0, 120});
    StepFrames(2);
    EXPECT_FALSE(behind);
    ASSERT_TRUE(seen && ahead && beside);
    EXPECT_EQ(Recorded(), (std::vector<Roll*>{seen.Get(), ahead.Get(), beside.Get()}));
    // The shovel runs on: the one it passed goes once the view has left it behind.
    const GeneratedRollManageSystem::PlayView later = LevelView(140);
    system->OverridePlayView(&later);
    StepFrames(1);
    EXPECT_FALSE(ahead) << "in view from z = 140 is z >= 134.6 only";
    system->OverridePlayView(nullptr);
}

}  // namespace
