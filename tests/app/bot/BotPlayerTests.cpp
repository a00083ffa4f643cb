// The bot's judgement on hand-made views.
#include "app/curlwood/BotPlayer.h"

#include <gtest/gtest.h>

namespace {
TEST(BotPlayer, Placeholder) { EXPECT_GT(curlwood::RollGrowth{}.DistanceToRadius(0, 0.9f), 5.0f); }
}  // namespace
