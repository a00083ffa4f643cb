/*
 * Checks the life of single tweens: made by a shortcut, advanced frame by frame, then completed,
 * killed or dropped along with their target. Tests hold Tween handles, which refer to pooled
 * records and go inactive once the tween ends, and step a fixed 1/60 s so that expected values
 * follow from frame counts. Counters in the callbacks tell a tween that finished from one that was
 * merely stopped. Locals captured by reference must outlive the steps that run those callbacks.
 */
#include "tests/tween/core/TweenTestWorld.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;
using namespace tween;
using curlwood::test::kStep;

namespace {

class TweenTest : public curlwood::test::TweenFixture {};

TEST_F(TweenTest, MovesAlongItsEaseAndLandsExactlyOnTheEnd) {
    Transform* linear = NewTransform("Linear");
    Transform* eased = NewTransform("Eased");
    int completed = 0;
    Tween a = DOLocalMove(linear, {2, 4, -6}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    DOLocalMove(eased, {2, 0, 0}, 1.0f);  // default ease, OutQuad

    // At half time the linear move has covered half the way and OutQuad three quarters, 2 * 0.75 =
    // 1.5.
    StepFrames(30);
    EXPECT_TRUE(Approximately(linear->LocalPosition(), {1, 2, -3}, 1e-3f));
    EXPECT_NEAR(eased->LocalPosition().x, 1.5f, 1e-3f);
    EXPECT_TRUE(a.IsActive());
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_EQ(completed, 0);

    // 1/60 has no exact binary form, yet the 60th step must already count as the end, not the one
    // after it.
    StepFrames(30);
    EXPECT_EQ(linear->LocalPosition(), Vector3(2, 4, -6));  // exact, not approximately
    EXPECT_EQ(eased->LocalPosition(), Vector3(2, 0, 0));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(a.IsActive());
    StepFrames(5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ReadsItsStartValueWhenTheDelayEnds) {
    Transform* t = NewTransform();
    DOLocalMoveY(t, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    StepFrames(15);
    EXPECT_EQ(t->LocalPosition().y, 0.0f);  // waiting
    t->SetLocalPosition({3, 6, 0});         // moved by someone else during the delay
    StepFrames(15 + 30);                    // delay over, then half the move
    // The start is the 6 found when the delay ends, so halfway is 6 + (10 - 6) / 2 = 8; a start
    // read at creation would give 5.
    EXPECT_NEAR(t->LocalPosition().y, 8.0f, 0.2f);
    EXPECT_EQ(t->LocalPosition().x, 3.0f);  // only y is tweened
}

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueWhereItIs) {
    Transform* t = NewTransform();
    int completed = 0;
    Tween tw = DOLocalMove(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    StepFrames(30);
    const Vector3 mid = t->LocalPosition();
    tw.Kill();
    EXPECT_FALSE(tw.IsActive());
    StepFrames(60);
    EXPECT_EQ(t->LocalPosition(), mid);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndFiresOnCompleteOnce) {
    struct Case {
        const char* name;
        float delay;
        int loops;
    };
    const Case cases[] = {
        {"running", 0.0f, 1},       // halfway through its only loop
        {"in its delay", 5.0f, 1},  // not even started: reads its start, then ends
        {"looping forever", 0.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = NewTransform();
        int completed = 0;
        Tween tw = DOLocalMove(t, {0, 0, 4}, 1.0f).SetDelay(c.delay).SetLoops(c.loops).OnComplete([&] {
            ++completed;
        });
        StepFrames(30);
        // Completing must work from each of these states, including an endless loop, which has no
        // last lap of its own to finish.
        tw.Kill(true);
        EXPECT_EQ(t->LocalPosition(), Vector3(0, 0, 4));
        EXPECT_EQ(completed, 1);
        tw.Kill(true);  // stale now: nothing happens
        StepFrames(90);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(t->LocalPosition(), Vector3(0, 0, 4));
    }
}

TEST_F(TweenTest, AStaleHandleCannotTouchTheTweenThatReusedItsRecord) {
    Transform* t = NewTransform();
    Tween old = DOScale(t, 2.0f, 1.0f);
    old.Kill();
    StepFrames(1);  // the record goes back to the pool
    Tween fresh = DOScale(t, 3.0f, 1.0f);
    // Both handles name the same record, so the checks below hold only if a handle carries
    // something beyond the index to tell old from new.
    EXPECT_EQ(fresh.Index(), old.Index()) << "the pool reuses records";
    old.Kill(true);
    old.Pause();
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_FALSE(Tween().IsActive());  // the null handle
    Tween().Kill(true);
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    Transform* forever = NewTransform("Forever");
    Transform* yoyo = NewTransform("Yoyo");
    Transform* thrice = NewTransform("Thrice");
    int thriceDone = 0;
    Tween f = DOLocalMoveY(forever, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1);
    DOLocalMoveY(yoyo, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    DOLocalMoveY(thrice, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] { ++thriceDone; });

    StepFrames(45);  // 0.75 s: second loop, halfway
    EXPECT_NEAR(forever->LocalPosition().y, 0.5f, 1e-3f);
    EXPECT_NEAR(yoyo->LocalPosition().y, 0.5f, 1e-3f);
    // At half a lap both loop types read 0.5. At 0.45 s into the second lap they part: 0.45 / 0.5
    // = 0.9 climbing, 1 - 0.9 = 0.1 coming down.
    StepFrames(12);  // 0.95 s: the restart climbs again, the yoyo comes back down
    EXPECT_NEAR(forever->LocalPosition().y, 0.9f, 1e-3f);
    EXPECT_NEAR(yoyo->LocalPosition().y, 0.1f, 1e-3f);

    // 90 frames are three laps: yoyo stopped after two, back at its start, and thrice must end on
    // this very frame.
    StepFrames(33);  // 1.5 s
    EXPECT_EQ(yoyo->LocalPosition().y, 0.0f);
    EXPECT_EQ(thrice->LocalPosition().y, 1.0f);
    EXPECT_EQ(thriceDone, 1);

    StepFrames(600);
    EXPECT_TRUE(f.IsActive());
    EXPECT_EQ(thriceDone, 1);
    const float y = forever->LocalPosition().y;
    // 690 frames are exactly 23 laps, where rounding may decide between the end of one lap and the
    // start of the next, so only the range is checked.
    EXPECT_TRUE(y >= 0.0f && y <= 1.0f);
}

TEST_F(TweenTest, KillByTargetStopsEveryTweenOfThatTargetOnly) {
    Transform* a = NewTransform("A");
    Transform* b = NewTransform("B");
    int completed = 0;
    DOLocalMoveY(a, 5.0f, 1.0f).OnComplete([&] { ++completed; });
    DOScaleX(a, 3.0f, 1.0f).OnComplete([&] { ++completed; });
    Tween other = DOLocalMoveY(b, 5.0f, 1.0f);
    float box = 0;
    // This tween moves a plain float; SetTarget alone makes it answer to a, which is why the kill
    // below counts three.
    DOFloat([&] { return box; }, [&](float v) { box = v; }, 1.0f, 1.0f).SetTarget(a);
    StepFrames(10);
    EXPECT_TRUE(Tweens::IsTweening(a));

    EXPECT_EQ(Tweens::Kill(a, false), 3);
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_TRUE(other.IsActive());
    const float ay = a->LocalPosition().y;
    StepFrames(60);
    EXPECT_EQ(a->LocalPosition().y, ay);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(b->LocalPosition().y, 5.0f);

    DOLocalMoveY(a, 7.0f, 1.0f).OnComplete([&] { ++completed; });
    EXPECT_EQ(Tweens::Kill(a, true), 1);
    EXPECT_EQ(a->LocalPosition().y, 7.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
}

TEST_F(TweenTest, ADestroyedTargetStopsItsTweensWithoutTouchingIt) {
    Transform* t = NewTransform("Doomed");
    int completed = 0, updates = 0;
    Tween move = DOLocalMove(t, {1, 1, 1}, 1.0f).OnComplete([&] { ++completed; });
    Tween punch = DOPunchRotation(t, {0, 0, 30}, 1.0f).OnUpdate([&] { ++updates; });
    StepFrames(10);
    Object::Destroy(t->gameObject());
    StepFrames(1);  // destroyed at the end of this frame
    // Read after the frame that destroys the object, since the tween may still update within that
    // frame.
    const int updatesBefore = updates;
    StepFrames(60);  // ASan reports any write into the freed transform
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(punch.IsActive());
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(completed, 0);
    // The pointer dangles here and serves only as a key to compare, so Kill must not read through
    // it.
    EXPECT_EQ(Tweens::Kill(t, true), 0);  // a dead target's address is not a live key
}

struct Gauge : Behaviour {
    float fill = 0;
};

TEST_F(TweenTest, AValueTweenStopsWhenItsLifetimeObjectGoes) {
    Gauge* g = GameObject::Create("Gauge")->AddComponent<Gauge>();
    // Both lambdas hold a raw pointer, so the last argument is what tells the tween to stop once
    // the gauge is gone.
    Tween tw = DOFillAmount([g] { return g->fill; }, [g](float v) { g->fill = v; }, 1.0f, 1.0f, g);
    StepFrames(10);
    EXPECT_GT(g->fill, 0.0f);
    EXPECT_TRUE(Tweens::IsTweening(g)) << "the lifetime object is the default target";
    Object::Destroy(g);  // the component alone; its object stays
    StepFrames(60);      // the setter would write into the freed component
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, CallbacksMayCreateAndKillTweens) {
    Transform* t = NewTransform();
    std::vector<std::string> log;
    Tween victim = DOScale(t, 9.0f, 5.0f);
    Tween chain;
    DOLocalMoveY(t, 1.0f, 0.25f)
        .OnUpdate([&] {
            if (victim.IsActive()) {
                victim.Kill();
                log.push_back("killed the victim");
            }
        })
        .OnComplete([&] {
            log.push_back("first done");
            // Starting a tween here may take a record while the runner is in the middle of its
            // pass, and the new tween must still play to its end.
            chain = DOLocalMoveY(t, 2.0f, 0.25f).OnComplete([&] { log.push_back("second done"); });
        });
    // A tween that completes itself from its own update fires on-complete once.
    int selfCompleted = 0;
    // Declared before the assignment so that the lambda can capture it; the handle is set by the
    // time the first step runs the update.
    Tween self;
    self =
        DOLocalMove(NewTransform("Self"), {5, 5, 5}, 1.0f).OnUpdate([&] { self.Kill(true); }).OnComplete([&] {
            ++selfCompleted;
        });
    StepFrames(40);
    EXPECT_EQ(log, (std::vector<std::string>{"killed the victim", "first done", "second done"}));
    EXPECT_EQ(t->LocalPosition().y, 2.0f);
    EXPECT_EQ(selfCompleted, 1);
    EXPECT_FALSE(chain.IsActive());
}

TEST_F(TweenTest, PausedTweensWaitAndUnscaledOnesIgnoreTheTimeScale) {
    Transform* paused = NewTransform("Paused");
    Transform* scaled = NewTransform("Scaled");
    Transform* unscaled = NewTransform("Unscaled");
    Tween p = DOLocalMoveY(paused, 1.0f, 0.5f).SetEase(Ease::Linear);
    DOLocalMoveY(scaled, 1.0f, 0.5f).SetEase(Ease::Linear);
    DOLocalMoveY(unscaled, 1.0f, 0.5f).SetEase(Ease::Linear).SetUnscaled();
    p.Pause();
    engine->SetTimeScale(0.0f);
    // Unscaled time still advances 15 / 60 = 0.25 s, half of the 0.5 s move, while scaled time
    // stands still.
    StepFrames(15);
    EXPECT_EQ(paused->LocalPosition().y, 0.0f);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_TRUE(p.IsActive());
    EXPECT_EQ(scaled->LocalPosition().y, 0.0f);
    EXPECT_NEAR(unscaled->LocalPosition().y, 0.5f, 1e-3f);
    engine->SetTimeScale(1.0f);
    p.Play();
    // Time spent paused is not made up for: play goes on from 0, and 15 frames bring it to half.
    StepFrames(15);
    EXPECT_NEAR(paused->LocalPosition().y, 0.5f, 1e-3f);
}

TEST_F(TweenTest, TheRunnerSurvivesASceneChange) {
    Transform* keep = NewTransform("Kept");
    GameObject::DontDestroyOnLoad(keep->gameObject());
    Tween tw = DOLocalMoveY(keep, 1.0f, 1.0f);
    StepFrames(10);
    engine->DestroySceneObjects();
    // 10 + 60 frames exceed the 1 s move, so it can finish only if tweens keep running after the
    // scene's objects are gone.
    StepFrames(60);
    EXPECT_EQ(keep->LocalPosition().y, 1.0f);
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, AThrowingCallbackStopsOnlyItsOwnTween) {
    LogCapture log;
    Transform* t = NewTransform();
    // The exception becomes an error in the log and ends this tween; if it escaped, it would break
    // off the frame for the others too.
    Tween bad = DOLocalMoveY(t, 1.0f, 1.0f).OnUpdate([] { throw std::runtime_error("boom"); });
    Tween good = DOScaleX(t, 2.0f, 1.0f);
    StepFrames(2);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_TRUE(good.IsActive());
    EXPECT_TRUE(log.Contains("boom", LogLevel::Error));
}

TEST_F(TweenTest, GarbageDurationsFinishAtOnce) {
    Transform* t = NewTransform();
    int completed = 0;
    // A negative duration acts as zero length, so the first step writes the end value and
    // completes.
    DOLocalMoveY(t, 3.0f, -1.0f).OnComplete([&] { ++completed; });
    DOScaleX(t, 2.0f, std::numeric_limits<float>::quiet_NaN()).SetLoops(-1).OnComplete([&] { ++completed; });
    StepFrames(1);
    EXPECT_EQ(t->LocalPosition().y, 3.0f);
    EXPECT_EQ(t->LocalScale().x, 2.0f);
    EXPECT_EQ(completed, 2);  // a zero-length endless loop ends instead of spinning
    // A null transform yields an inactive handle, so callers can go on using the result without a
    // check.
    EXPECT_FALSE(DOMove(nullptr, {1, 1, 1}, 1.0f).IsActive());
}

}  // namespace
