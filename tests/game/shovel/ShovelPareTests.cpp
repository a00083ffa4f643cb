// Paring: when a roll carries on across patterns and when it is thrown, the
// look-ahead over small gaps, the growth cap, the blade depth, and where
// the roll sits.
#include "engine/physics/Rigidbody.h"
#include "framework/resource/ResourceComponent.h"
#include "game/roll/Roll.h"
#include "game/roll/RollMeshGenerator.h"
#include "game/shovel/ShovelComponentFactory.h"
#include "game/shovel/ShovelMovement.h"
#include "tests/game/shovel/ShovelWorld.h"
#include "tests/support/Near.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace game;
using curlwood::test::kStep;
using curlwood::test::Near;

/// A shovel with movement and paring only: no model, so no animation to wait for.
class ShovelPareTest : public curlwood::test::ShovelWorld {
protected:
    void SetUp() override {
        ShovelWorld::SetUp();
        shovel = ShowShovel();
        ASSERT_NE(shovel, nullptr);
        engine::Transform* root = shovel->CachedTransform();
        shovel->AddComponent(ShovelMovement::Create(root, shovel->ShovelSetting()));
        pare = shovel->AddComponent<ShovelPare>(root, shovel->ShovelSetting());
        StepFrames(1);
        listener->Clear();
    }
    /// The pared floor of `pattern` now being cut.
    static const GrooveMesh* Floor(StickPattern* pattern) {
        return pattern->GrooveGenerator() ? pattern->GrooveGenerator()->CurrentParingGrooveMesh() : nullptr;
    }
    /// A thrown roll of radius `r` lying `gap` ahead of the blade at `x` across
    /// the stick, moving at `velocity`: its body.
    engine::Rigidbody* PlaceThrownRoll(float x, float gap, float r, engine::Vector3 velocity) {
        const float blade = shovel->CachedTransform()->Position().z;
        engine::GameObject* root = engine::GameObject::Create("Roll");
        root->SetLayer(engine::Layers::NormalRoll);
        root->transform()->SetPosition(engine::Vector3(x, r + 0.05f, blade + gap + r));
        auto* body = root->AddComponent<engine::Rigidbody>();
        engine::GameObject* hull = engine::GameObject::Create("Outside", root->transform());
        hull->SetLayer(engine::Layers::NormalRoll);
        hull->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(1, 2 * r, 2 * r));
        root->AddComponent<Roll>()->radius = r;
        body->SetVelocity(velocity);
        return body;
    }
    ShovelEntity* shovel = nullptr;
    ShovelPare* pare = nullptr;
};

// A thrown roll the shovel is about to reach is tipped off the stick's side
// (up over the guide, sideways, along with the shovel); one it will not reach
// yet, one outrunning it, one behind it or beside the stick is left alone.
TEST_F(ShovelPareTest, AThrownRollInTheShovelsWayIsTippedOffTheStick) {
    struct Case {
        const char* what;
        float x, gap, vz;  ///< across, from the blade to the roll's near side, along the level
        float vy;
        bool tipped;
    };
    const float r = 0.8f;
    const Case cases[] = {
        {"lying just ahead", 0.1f, 0.2f, 0, 0, true},
        {"lying to the left just ahead", -0.3f, 0.2f, 0, 0, true},
        {"lying to the right just ahead", 0.4f, 0.2f, 0, 0, true},
        {"lying further ahead", 0, 3.0f, 0, 0, false},
        {"crawling slower than the shovel", 0, 0.4f, 2, 0, true},
        {"outrunning the shovel", 0, 0.2f, 8, 0, false},
        {"coming back off a wall", 0, 2.0f, -8, 0, true},
        {"coming back, still far", 0, 7.5f, -8, 0, false},
        {"overlapping the blade", 0, -1.0f, 0, 0, true},
        {"behind the blade", 0, -2 * r - 0.5f, 0, 0, false},
        {"beside the stick", 2.0f, 0.2f, 0, 0, false},
        {"already rising off it", 0, 0.2f, 0, 3, false},
        {"rising but turned back again", 0, 1.0f, -5, 3, true},
    };
    AddStick(-5, 40, RollSetting());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Rigidbody* body = PlaceThrownRoll(c.x, c.gap, r, engine::Vector3(0, c.vy, c.vz));
        engine::GameObject* root = body->gameObject();
        StepFrames(1);
        const engine::Vector3 v = body->Velocity();
        if (c.tipped) {
            EXPECT_GT(v.y, 5.0f) << "up over the guide";
            EXPECT_NEAR(v.x, c.x > 0 ? -2.5f : 2.5f, 0.5f) << "away from the guide it lies nearer";
            if (c.vz < 0)
                EXPECT_NEAR(v.z, 0, 0.2f) << "stopped, never sent on into what turned it back";
            else
                EXPECT_GE(v.z, 4.9f) << "along with the shovel, so it is not met while it goes";
        } else {
            EXPECT_LT(v.y, 3.1f);
            EXPECT_NEAR(v.x, 0, 0.2f);
        }
        engine::Object::Destroy(root);
        StepFrames(1);
    }
}

// On the golden end stick, with the end roll growing, every thrown roll on the
// stick's line ahead goes at once, however far ahead and however fast, so none
// is seen in front of the end roll; one behind, beside or rising is left alone.
TEST_F(ShovelPareTest, OnTheEndStickEveryRollOnItsLineAheadIsTippedAtOnce) {
    struct Case {
        const char* what;
        float x, gap, vz, vy;
        bool tipped;
    };
    const float r = 0.8f;
    const Case cases[] = {
        {"lying further ahead", 0, 3.0f, 0, 0, true},
        {"crawling far ahead", 0.3f, 20.0f, 3, 0, true},
        {"the last one thrown, outrunning the shovel", 0, 2.0f, 11, 0, true},
        {"beyond the end stick's reach", 0, 40.0f, 3, 0, false},
        {"behind the blade", 0, -2 * r - 0.5f, 0, 0, false},
        {"beside the stick", 2.0f, 3.0f, 3, 0, false},
        {"already rising off it", 0, 3.0f, 5, 3, false},
    };
    auto endSetting = RollSetting();
    endSetting->isEndRoll = true;
    AddStick(-5, 80, endSetting);
    pare->StartPare();
    StepFrames(2);
    ASSERT_NE(pare->CurrentRollMeshGenerator(), nullptr);
    ASSERT_TRUE(pare->CurrentRollGenerateSetting()->IsEndRoll());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Rigidbody* body = PlaceThrownRoll(c.x, c.gap, r, engine::Vector3(0, c.vy, c.vz));
        engine::GameObject* root = body->gameObject();
        StepFrames(1);
        const engine::Vector3 v = body->Velocity();
        if (c.tipped) {
            EXPECT_GT(v.y, 5.0f) << "up over the guide";
            EXPECT_NEAR(std::fabs(v.x), 2.5f, 0.5f) << "off the side";
            EXPECT_GE(v.z, 4.9f) << "along with the shovel or faster";
        } else {
            EXPECT_LT(v.y, 3.1f);
            EXPECT_NEAR(v.x, 0, 0.2f);
        }
        engine::Object::Destroy(root);
        StepFrames(1);
    }
    pare->StopPare(false, true);
}

TEST_F(ShovelPareTest, PatternChangesKeepOrThrowTheRoll) {
    // Stick A runs from -1 to 3; B follows after `gap`. The shovel starts at 0
    // and passes 3 after 0.6 s.
    struct Case {
        const char* what;
        float gap;
        bool sameSetting;
        int rollsStarted, rollsThrown;
        bool floorAtThickness;  ///< B's floor starts at the roll's thickness (else at 0)
    } cases[] = {
        {"joint, same setting: one roll goes on", 0, true, 1, 0, true},
        {"joint, different setting: thrown, a new roll", 0, false, 2, 1, false},
        {"gap ending within 0.1 ahead: bridged", 0.09f, true, 1, 0, true},
        {"wider gap: thrown, a new roll on B", 0.3f, true, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shovel->CachedTransform()->SetPosition(engine::vec3::zero);
        auto setting = RollSetting();
        StickPattern* a = AddStick(-1, 4, setting);
        StickPattern* b = AddStick(3 + c.gap, 20, c.sameSetting ? setting : RollSetting());
        listener->Clear();
        pare->StartPare();
        float thicknessBefore = 0;
        float floorStart = -1;
        // Roots, not generators: a new generator may reuse a freed one's address.
        engine::GameObject* firstRoll = nullptr;
        for (int i = 0; i < 60; ++i) {
            RollMeshGenerator* g = pare->CurrentRollMeshGenerator();
            if (g && !firstRoll) firstRoll = g->MeshRoot()->gameObject();
            thicknessBefore = g ? g->CurrentThickness() : 0;
            StepFrames(1);
            if (pare->CurrentDetectedStickPattern() == b && floorStart < 0) {
                ASSERT_NE(Floor(b), nullptr);
                floorStart = Floor(b)->StartDepth();
                ASSERT_NE(pare->CurrentRollMeshGenerator(), nullptr);
                EXPECT_EQ(pare->CurrentRollMeshGenerator()->MeshRoot()->gameObject() == firstRoll,
                          c.rollsThrown == 0);
                EXPECT_FLOAT_EQ(floorStart, c.floorAtThickness ? thicknessBefore : 0.0f);
            }
        }
        ASSERT_GE(floorStart, 0) << "never reached B";
        EXPECT_GT(thicknessBefore, 0);
        EXPECT_EQ(pare->CurrentRollGenerateSetting(), b->RollGenerateSetting());
        pare->StopPare(false, true);
        StepFrames(1);
        EXPECT_EQ(listener->Count("OnRollStartGenerate"), c.rollsStarted);
        EXPECT_EQ(listener->Count("OnRollGenerated"), c.rollsThrown + 1);  // + the release
        engine::Object::Destroy(a->gameObject());
        engine::Object::Destroy(b->gameObject());
        StepFrames(1);
    }
}

TEST_F(ShovelPareTest, AGapNarrowerThanTheLookAheadKeepsOneRollWhereverAFrameLands) {
    // Slow enough (0.01 a frame) that several frames put the blade over the gap itself.
    shovel->shovelSetting->moveSpeed = 0.6f;
    struct Case {
        float gap;
        int rollsStarted;
    } cases[] = {{0.05f, 1}, {0.09f, 1}, {0.2f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        shovel->CachedTransform()->SetPosition(engine::Vector3(0, 0, 2.9f));
        auto setting = RollSetting();
        StickPattern* a = AddStick(-1, 4, setting);  // ends at 3
        StickPattern* b = AddStick(3 + c.gap, 20, setting);
        listener->Clear();
        pare->StartPare();
        for (int i = 0; i < 60 && shovel->CachedTransform()->Position().z < 3.4f; ++i) StepFrames(1);
        EXPECT_EQ(pare->CurrentDetectedStickPattern(), b);
        EXPECT_EQ(listener->Count("OnRollStartGenerate"), c.rollsStarted);
        pare->StopPare(false, true);
        engine::Object::Destroy(a->gameObject());
        engine::Object::Destroy(b->gameObject());
        StepFrames(1);
    }
}

TEST_F(ShovelPareTest, TheGrooveIsCutToTheRollsThickness) {
    StickPattern* a = AddStick(-1, 50, RollSetting());
    pare->StartPare();
    ASSERT_LT(StepUntilGrowing(shovel), 5);
    for (int i = 0; i < 20; ++i) {
        StepFrames(1);
        RollMeshGenerator* g = pare->CurrentRollMeshGenerator();
        ASSERT_NE(g, nullptr);
        ASSERT_NE(Floor(a), nullptr);
        ASSERT_LT(g->CurrentThickness(), a->GrooveDepth());
        ASSERT_NE(g->CurrentThickness(), g->CurrentInnerRadius());
        EXPECT_FLOAT_EQ(Floor(a)->EndDepth(), g->CurrentThickness()) << "frame " << i;
    }
}

TEST_F(ShovelPareTest, OffTheStickThrowsAndRunsTheLeftGrooveToItsEnd) {
    StickPattern* a = AddStick(-1, 2, RollSetting());  // ends at 1
    pare->StartPare();
    StepFrames(6);
    ASSERT_NE(pare->CurrentRollMeshGenerator(), nullptr);
    StepFrames(18);  // past 1.1: both rays miss
    EXPECT_EQ(pare->CurrentRollMeshGenerator(), nullptr);
    EXPECT_EQ(pare->CurrentDetectedStickPattern(), nullptr);
    EXPECT_TRUE(pare->Paring());  // the finger is still down
    EXPECT_EQ(listener->Count("OnRollGenerated"), 1);
    // The floor reached the pattern's end and the lid ahead is gone.
    EXPECT_EQ(a->GrooveGenerator()->CurrentNormalGrooveMesh(), nullptr);
    float end = 0;
    for (auto& g : a->GrooveGenerator()->GrooveMeshList())
        if (!g->IsDisposed()) end = std::max(end, g->EndLocalPositionZ());
    EXPECT_FLOAT_EQ(end, 2);

    // A stick further on starts a new roll.
    AddStick(shovel->CachedTransform()->Position().z + 0.5f, 10, RollSetting());
    StepFrames(10);
    EXPECT_NE(pare->CurrentRollMeshGenerator(), nullptr);
    EXPECT_EQ(listener->Count("OnRollStartGenerate"), 2);
}

TEST_F(ShovelPareTest, APatternThatGoesAwayUnderTheBladeStillLetsItsRollFly) {
    StickPattern* a = AddStick(-1, 50, RollSetting());
    pare->StartPare();
    ASSERT_LT(StepUntilGrowing(shovel), 5);
    StepFrames(5);
    engine::Object::Destroy(a->gameObject());
    StepFrames(3);
    EXPECT_EQ(pare->CurrentRollMeshGenerator(), nullptr);
    AddStick(shovel->CachedTransform()->Position().z - 1, 20, RollSetting());
    StepFrames(3);
    EXPECT_NE(pare->CurrentRollMeshGenerator(), nullptr);
    // Every roll started is either thrown or still growing.
    EXPECT_EQ(listener->Count("OnRollStartGenerate"), 2);
    EXPECT_EQ(listener->Count("OnRollGenerated"), 1);
}

TEST_F(ShovelPareTest, GrowthFollowsTheDistanceMovedAndIsCappedAtOneTurn) {
    AddStick(-1, 50, RollSetting());
    pare->StartPare();
    ASSERT_LT(StepUntilGrowing(shovel), 5);
    RollMeshGenerator* g = pare->CurrentRollMeshGenerator();

    // One ordinary frame: the arc on the outer circumference equals the distance.
    float outer = g->CurrentOuterRadius();
    float before = g->GeneratedDegree();
    pare->OnEntityUpdate(kStep, kStep);
    float expected = 5 * kStep / (outer * RollMeshGenerator::kTwoPi) * 360;
    EXPECT_NEAR(g->GeneratedDegree() - before, expected, 1e-3f);

    // A stall of a whole second would be several turns: exactly one.
    before = g->GeneratedDegree();
    pare->OnEntityUpdate(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(g->GeneratedDegree() - before, 360);
}

TEST_F(ShovelPareTest, RollHangsOnTheParePointAndTurnsItsNewestFaceAlongTheBladeTangent) {
    shovel->shovelSetting->rollBottomTangentToHorizontalAngle = 30;
    AddStick(-1, 50, RollSetting());
    pare->StartPare();
    StepFrames(30);
    RollMeshGenerator* g = pare->CurrentRollMeshGenerator();
    ASSERT_NE(g, nullptr);
    float a = 30 * 3.14159265f / 180;
    engine::Vector3 to(0, -std::cos(a), -std::sin(a));
    EXPECT_TRUE(Near(g->CurrentTermianalFaceTangent(), to, 1e-4f));
    engine::Vector3 parePoint = shovel->CachedTransform()->Position();
    EXPECT_TRUE(Near(g->MeshRoot()->Position(), parePoint - to * g->CurrentInnerRadius(), 1e-4f));
}

TEST_F(ShovelPareTest, AColliderWithoutAStickMarkerIsReportedEveryFrameAndNotRemembered) {
    engine::GameObject* bare = engine::GameObject::Create("BareLog");
    bare->SetLayer(engine::Layers::Stick);
    bare->transform()->SetPosition(engine::Vector3(0, -0.5f, 5));
    bare->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(2, 1, 20));
    engine::LogCapture log;
    pare->StartPare();
    StepFrames(3);
    EXPECT_EQ(pare->CurrentRollMeshGenerator(), nullptr);
    int reports = 0;
    for (const std::string& e : log.Errors())
        if (e.find("BareLog 部件上没有组件 StickCollidePart") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 3);
}

/// The shovel with its real model and setting, as the test scene builds it.
class ShovelPareWithModelTest : public curlwood::test::ShovelWorld {
protected:
    void SetUp() override {
        ShovelWorld::SetUp();
        shovel = ShowShovel();
        ASSERT_NE(shovel, nullptr);
        ShovelComponentFactory::AddTestSceneComponents(shovel);
        model = WaitForModel(shovel);
        ASSERT_NE(model, nullptr);
        StepFrames(1);
        listener->Clear();
    }
    float ModelY() const { return model->CachedTransform()->LocalPosition().y; }
    ShovelEntity* shovel = nullptr;
    ShovelModel* model = nullptr;
};

TEST_F(ShovelPareWithModelTest, BladeSinksByTheThicknessOnTheStickAndComesUpOnRelease) {
    AddStick(-1, 3, RollSetting());  // ends at 2
    EXPECT_FLOAT_EQ(ModelY(), 0);
    TouchDown();
    StepFrames(1);
    ASSERT_LT(StepUntilGrowing(shovel), 10);
    for (int i = 0; i < 5; ++i) {
        StepFrames(1);
        RollMeshGenerator* g = Pare(shovel)->CurrentRollMeshGenerator();
        ASSERT_NE(g, nullptr);
        EXPECT_FLOAT_EQ(ModelY(), -(g->CurrentOuterRadius() - g->CurrentInnerRadius()));
        EXPECT_GT(g->CurrentThickness(), 0);
        EXPECT_TRUE(model->IsPlayingParingParticles());
    }
    // Off the end with the finger still down: the blade stays at its depth, the chips stop.
    float depth = ModelY();
    while (Pare(shovel)->CurrentDetectedStickPattern()) StepFrames(1);
    StepFrames(3);
    EXPECT_FLOAT_EQ(ModelY(), depth);
    EXPECT_FALSE(model->IsPlayingParingParticles());

    TouchUp();
    StepFrames(1);
    EXPECT_FLOAT_EQ(ModelY(), 0);
}

TEST_F(ShovelPareWithModelTest, LiftingTheFingerMidStickLeavesTheRestOfTheGrooveUncut) {
    StickPattern* a = AddStick(-1, 50, RollSetting());
    TouchDown();
    StepFrames(1);
    ASSERT_LT(StepUntilGrowing(shovel), 10);
    StepFrames(20);
    float bladeZ = shovel->CachedTransform()->Position().z - a->transform()->Position().z;
    TouchUp();
    StepFrames(1);
    ASSERT_FALSE(Pare(shovel)->Paring());
    // The floor ends under the blade and the lid covers the rest: not pared to the pattern's end.
    const float step = shovel->ShovelSetting()->MoveSpeed() * curlwood::test::kStep;
    float end = 0;
    for (auto& g : a->GrooveGenerator()->GrooveMeshList())
        if (!g->IsDisposed() && g->EndDepth() > 0) end = std::max(end, g->EndLocalPositionZ());
    EXPECT_NEAR(end, bladeZ, 2 * step);
    EXPECT_LT(end, a->patternLength - 1);
    ASSERT_NE(a->GrooveGenerator()->CurrentNormalGrooveMesh(), nullptr);
    EXPECT_NEAR(a->GrooveGenerator()->CurrentNormalGrooveMesh()->StartLocalPositionZ(), bladeZ, 2 * step);
}

TEST_F(ShovelPareWithModelTest, AThrownRollRollsOnAlongTheStickIntoWhatStandsThere) {
    // The real tuning: the shipped shovel setting and wood shavings.
    std::string error;
    auto wood = Framework::Resource()->LoadAssetNow<RollGenerateSetting>(
        "Assets/Game/Setting/Roll_Wood.asset", error);
    ASSERT_TRUE(wood) << error;
    AddStick(-1, 60, wood);
    TouchDown();
    StepFrames(60);
    RollMeshGenerator* g = Pare(shovel)->CurrentRollMeshGenerator();
    ASSERT_NE(g, nullptr);
    engine::Ref<engine::GameObject> rollObject = g->MeshRoot()->gameObject();
    float zAtThrow = g->MeshRoot()->Position().z;
    TouchUp();
    StepFrames(1);
    ASSERT_TRUE(rollObject.Get());
    Roll* roll = rollObject->GetComponent<Roll>();
    ASSERT_NE(roll, nullptr);
    float shovelAtThrow = shovel->CachedTransform()->Position().z;

    // A second later it is well ahead of the shovel, still on the stick, and rolling forward.
    StepFrames(60);
    engine::Vector3 p = rollObject->transform()->Position();
    EXPECT_GT(p.z, zAtThrow + 3) << "the roll should run on ahead";
    EXPECT_GT(p.z, shovelAtThrow + 5);
    EXPECT_LT(std::abs(p.x), 1.0f) << "the roll should stay over the stick";
    EXPECT_GT(p.y, -0.5f) << "the roll should not have fallen off";
    EXPECT_GT(roll->Rigidbody()->Velocity().z, 1.0f);
    engine::Vector3 w = roll->Rigidbody()->AngularVelocity();
    EXPECT_GT(w.x, 1.0f) << "spinning the way it rolls";

    // Two seconds on it still leads the shovel on the stick: it reaches blocks first.
    StepFrames(60);
    p = rollObject->transform()->Position();
    EXPECT_GT(p.z, shovel->CachedTransform()->Position().z + 2);
    // This stick has no guides: by now a fast throw may ride on its edge, but not off it.
    EXPECT_LT(std::abs(p.x), 1.25f);
    EXPECT_GT(p.y, 0);
}

}  // namespace
