// Updating live tweens must not allocate: counted with a replaced global new.
#include "tests/tween/core/TweenTestWorld.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>



namespace {

using namespace engine;
using namespace tween;

class TweenAllocationTest : public curlwood::test::TweenFixture {};

TEST_F(TweenAllocationTest, UpdatingLiveTweensAllocatesNothing) {
    CURLWOOD_SKIP_WITHOUT_ALLOCATION_COUNT();
    // Every kind of tween at once, plus a looping sequence with callbacks, all looping
    // so they stay live; then a warm-up pass of kills and re-creations so the pool has
    // records to hand out again.
    auto build = [this] {
        for (int i = 0; i < 8; ++i) {
            Transform* t = NewTransform();
            DOLocalMove(t, {1, 2, 3}, 0.3f).SetLoops(-1, LoopType::Yoyo);
            DOScaleX(t, 2.0f, 0.2f).SetLoops(-1);
            DOPunchRotation(t, {0, 0, 30}, 0.25f).SetLoops(-1);
            DOShakePosition(t, 0.4f, 0.5f).SetLoops(-1);
            Sequence s = NewSequence();
            s.Append(DOLocalMoveY(t, 1.0f, 0.1f)).AppendInterval(0.05f).AppendCallback([] {}).SetLoops(-1);
        }
    };
    build();
    StepFrames(30);
    Tweens::KillAll();
    build();
    StepFrames(30);
    const int pool = Tweens::PoolSize();

    const long before = curlwood::test::AllocationCount();
    StepFrames(120);
    const long during = curlwood::test::AllocationCount() - before;
    EXPECT_EQ(during, 0) << "allocations while updating " << Tweens::ActiveCount() << " tweens";
    EXPECT_EQ(Tweens::PoolSize(), pool);
}

TEST_F(TweenAllocationTest, FinishedTweensGoBackToThePool) {
    Transform* t = NewTransform();
    int firstRound = 0;
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 10; ++i) DOLocalMoveY(t, 1.0f, 0.05f);
        StepFrames(5);
        EXPECT_EQ(Tweens::ActiveCount(), 0);
        if (round == 0) firstRound = Tweens::PoolSize();
        EXPECT_EQ(Tweens::PoolSize(), firstRound) << "round " << round << " took new records";
    }
}

}  // namespace
