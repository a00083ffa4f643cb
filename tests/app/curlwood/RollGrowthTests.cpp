// The growth model the autoplay bot plans its rolls with, held against the
// roll generator the game grows.
#include "app/curlwood/RollGrowth.h"

#include "engine/core/GameObject.h"
#include "game/data/RollGenerateSetting.h"
#include "game/roll/RollMeshGenerator.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

using curlwood::RollGrowth;

namespace {

constexpr float kDt = 1.0f / 60.0f;

/// The shipped wood roll (Roll_Wood.asset).
RollGrowth WoodGrowth() {
    RollGrowth g;
    g.radiusIncreasePerRound = 0.08f;
    g.radiusIncreaseValueIncreasePerRound = 0.02f;
    g.thicknessIncreasePerRound = 0.03f;
    g.minThickness = 0.05f;
    g.maxThickness = 0.3f;
    return g;
}

TEST(RollGrowth, RefusesARollThatNeverGrowsOrNotWithinTheLimit) {
    RollGrowth still;
    still.radiusIncreasePerRound = 0;
    still.radiusIncreaseValueIncreasePerRound = 0;
    still.thicknessIncreasePerRound = 0;
    still.minThickness = 0.1f;
    still.maxThickness = 0.1f;
    EXPECT_TRUE(std::isinf(still.DistanceToRadius(1.0f)));
    EXPECT_EQ(still.DistanceToRadius(0.05f), 0.0f);
    // A real roll, but not within the distance asked about.
    float toOne = WoodGrowth().DistanceToRadius(1.0f);
    EXPECT_EQ(WoodGrowth().DistanceToRadius(1.0f, toOne + 0.5f), toOne);
    EXPECT_TRUE(std::isinf(WoodGrowth().DistanceToRadius(1.0f, toOne - 0.5f)));
}

// The model the bot plans with against the generator the game grows, frame
// by frame as the paring component does it (the arc on the outer
// circumference equals the distance moved).
class RollGrowthModel : public curlwood::test::GameFixture {};

TEST_F(RollGrowthModel, MatchesTheRollGenerator) {
    auto setting = std::make_shared<game::RollGenerateSetting>();
    setting->rollWidth = 1;
    setting->minThickness = 0.05f;
    setting->maxThickness = 0.3f;
    setting->radiusIncreasePerRound = 0.08f;
    setting->radiusIncreaseValueIncreasePerRound = 0.02f;
    setting->thicknessIncreasePerRound = 0.03f;
    setting->meshFragmentDegree = 5;
    const RollGrowth model = WoodGrowth();
    engine::GameObject* root = engine::GameObject::Create("roll");
    auto g = std::make_unique<game::RollMeshGenerator>(root->transform(), setting);
    const float speed = 5;
    float distance = 0;
    const float targets[] = {0.5f, 0.9f, 1.04f, 1.6f};
    size_t next = 0;
    while (next < std::size(targets)) {
        float outer = g->CurrentInnerRadius() + g->CurrentThickness();
        if (outer >= targets[next]) {
            // The game grows a new roll a whole turn in its first frame; the
            // model pays for that turn, so it is never the optimistic one.
            float planned = model.DistanceToRadius(targets[next]);
            EXPECT_GE(planned, distance - speed * kDt) << "radius " << targets[next];
            EXPECT_LE(planned, distance + 0.75f) << "radius " << targets[next];
            ++next;
            continue;
        }
        float delta = outer > 0
                          ? std::min(speed * kDt / (outer * game::RollMeshGenerator::kTwoPi) * 360, 360.0f)
                          : 360.0f;
        g->GenerateDegreeDelta(delta);
        distance += speed * kDt;
        EXPECT_NEAR(model.OuterRadiusAt(g->GeneratedDegree()), g->CurrentOuterRadius(), 1e-4f);
        ASSERT_LT(distance, 100.0f);
    }
    g.reset();
    engine::Object::Destroy(root);
}

}  // namespace
