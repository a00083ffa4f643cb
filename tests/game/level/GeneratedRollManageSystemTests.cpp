// The thrown-roll keeper: rolls that fall below the limit go in the frame
// they cross it, the others keep their order, and removal takes every
// remaining roll with it.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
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
    engine::Ref<Roll> Throw(float y) {
        engine::GameObject* go = engine::GameObject::Create("Roll");
        go->transform()->SetPosition({0, y, 10});
        Roll* roll = go->AddComponent<Roll>();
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

}  // namespace
