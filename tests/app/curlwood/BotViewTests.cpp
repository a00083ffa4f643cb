// The autoplay bot's view keeps what stands ahead nearest first.
#include "app/curlwood/BotView.h"

#include <gtest/gtest.h>

using curlwood::BotView;
using curlwood::Obstacle;

namespace {

Obstacle Block(float nearZ, float farZ) {
    Obstacle o;
    o.nearZ = nearZ;
    o.farZ = farZ;
    return o;
}

TEST(BotView, KeepsObstaclesNearestFirstAndRefusesPastItsRoom) {
    BotView v;
    // Added out of order and with 10 twice: an equal distance is kept as a second entry, not
    // merged.
    for (float z : {30.0f, 10.0f, 20.0f, 10.0f}) ASSERT_TRUE(v.AddObstacle(Block(z, z + 1)));
    ASSERT_EQ(v.obstacleCount, 4);
    EXPECT_EQ(v.obstacles[0].nearZ, 10.0f);
    EXPECT_EQ(v.obstacles[1].nearZ, 10.0f);
    EXPECT_EQ(v.obstacles[2].nearZ, 20.0f);
    EXPECT_EQ(v.obstacles[3].nearZ, 30.0f);
    while (v.obstacleCount < BotView::kMaxObstacles) v.AddObstacle(Block(50, 51));
    // A full view refuses even an obstacle nearer than all it holds, and the refused one pushes
    // nothing out: the first entry stays at 10.
    EXPECT_FALSE(v.AddObstacle(Block(1, 2)));
    EXPECT_EQ(v.obstacles[0].nearZ, 10.0f);
}

}  // namespace
