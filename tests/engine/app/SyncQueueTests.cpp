#include "engine/app/SyncQueue.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(SyncQueueTest, OneCopyAtATimeAndRequestsDuringOneFoldIntoOneMore) {
    SyncQueue q;
    EXPECT_TRUE(q.Request());   // 1: starts at once
    EXPECT_FALSE(q.Request());  // 2: waits for 1
    EXPECT_FALSE(q.Request());  // 3: folded into the same next copy
    EXPECT_TRUE(q.Running());
    EXPECT_EQ(q.Covered(), 0u);

    EXPECT_TRUE(q.Finished(true));  // 1 is in; one more copy for 2 and 3
    EXPECT_EQ(q.Covered(), 1u);
    EXPECT_TRUE(q.Running());
    EXPECT_FALSE(q.Finished(true));  // nothing asked meanwhile: idle
    EXPECT_EQ(q.Covered(), 3u);
    EXPECT_FALSE(q.Running());

    EXPECT_TRUE(q.Request());  // idle again: starts at once
    EXPECT_EQ(q.Requested(), 4u);
}

TEST(SyncQueueTest, AFailedCopyCoversNothingAndWaitsForTheNextRequest) {
    SyncQueue q;
    q.Request();
    EXPECT_FALSE(q.Finished(false));
    EXPECT_EQ(q.Covered(), 0u);
    EXPECT_FALSE(q.Running());

    // A later request copies everything, the failed one's writes included.
    EXPECT_TRUE(q.Request());
    EXPECT_FALSE(q.Finished(true));
    EXPECT_EQ(q.Covered(), 2u);

    // A failure while more was asked still starts the copy that includes it.
    q.Request();
    q.Request();
    EXPECT_TRUE(q.Finished(false));
    EXPECT_EQ(q.Covered(), 2u);
    EXPECT_FALSE(q.Finished(true));
    EXPECT_EQ(q.Covered(), 4u);
}

TEST(SyncQueueTest, AnAnswerWithoutACopyRunningChangesNothing) {
    SyncQueue q;
    EXPECT_FALSE(q.Finished(true));
    EXPECT_EQ(q.Covered(), 0u);
    EXPECT_FALSE(q.Running());
}

}  // namespace
