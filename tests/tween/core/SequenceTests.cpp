/*
 * Runs sequences in a fixed-step headless engine and judges them by a log of events. Record makes
 * callbacks that append a name, the scaled time and a height to events; a test hands them to a
 * sequence, steps the engine, then compares Names() for order and the stored times and heights for
 * placement. No call starts a sequence: the first step after building does, and from then on it
 * refuses changes.
 */
#include "tests/tween/core/TweenTestWorld.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace tween;

namespace {

/// What a sequence did, and when (scaled seconds since the test began).
struct Event {
    std::string name;
    float time;
    // Local y of the transform given to Record, read when the callback fires; 0 when none was
    // given.
    float y;
};

class SequenceTest : public curlwood::test::TweenFixture {
protected:
    std::function<void()> Record(const char* name, Transform* t = nullptr) {
        // Only the pointer to the name is captured, so pass a literal or another string that
        // outlives the sequence. A given t must still be alive when the callback runs.
        return [this, name, t] {
            events.push_back({name, Time::TimeSinceStart(), t ? t->LocalPosition().y : 0.0f});
        };
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& e : events) out.push_back(e.name);
        return out;
    }
    std::vector<Event> events;
};

TEST_F(SequenceTest, CallbacksPlacedDuringAMoveFireDuringItInOrder) {
    // The coin box: rise for 1 s, coins at 0.1 s, particles at 0.5 s, rest 3 s, then sink.
    Transform* box = NewTransform();
    Sequence s = NewSequence();
    // Inserted callbacks fire by time, not in the order they were added, and here they do not move
    // the end: the move ends at 1 s, the interval runs from there to 4 s, and sink lands at 4 s.
    s.Insert(0, DOLocalMoveY(box, 2.0f, 1.0f).SetEase(Ease::OutCubic))
        .InsertCallback(0.5f, Record("particles", box))
        .InsertCallback(0.1f, Record("coins", box))
        .AppendInterval(3.0f)
        .AppendCallback(Record("sink", box))
        .OnComplete(Record("complete"));
    EXPECT_FLOAT_EQ(s.Duration(), 4.0f);

    StepSeconds(4.2f);
    ASSERT_EQ(Names(), (std::vector<std::string>{"coins", "particles", "sink", "complete"}));
    EXPECT_NEAR(events[0].time, 0.1f, 1.0f / 60);
    EXPECT_NEAR(events[1].time, 0.5f, 1.0f / 60);
    EXPECT_NEAR(events[2].time, 4.0f, 1.0f / 60);
    // Both early callbacks see the box on its way up.
    EXPECT_GT(events[0].y, 0.0f);
    // OutCubic puts the box near 2 * (1 - 0.9^3) = 0.54 for the coins and 2 * (1 - 0.5^3) = 1.75
    // for the particles.
    EXPECT_LT(events[0].y, events[1].y);
    EXPECT_LT(events[1].y, 2.0f);
    EXPECT_EQ(events[2].y, 2.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, AnIntervalThenACallbackAndACallbackAtTimeZero) {
    Sequence s = NewSequence();
    s.AppendCallback(Record("at once")).AppendInterval(2.0f).AppendCallback(Record("after 2 s"));
    StepFrames(1);
    EXPECT_EQ(Names(), std::vector<std::string>{"at once"});
    // One frame plus 1.9 s is 115 frames, about 1.92 s, so the second callback is not due yet.
    StepSeconds(1.9f);
    EXPECT_EQ(events.size(), 1u);
    StepSeconds(0.2f);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NEAR(events[1].time, 2.0f, 1.0f / 60);
}

TEST_F(SequenceTest, AForeverLoopRestartsFromItsBeginning) {
    // Back and forth between two markers with a stop at each end, forever.
    Transform* mover = NewTransform("Mover", {0, 0, 0});
    Sequence s = NewSequence();
    s.AppendInterval(0.5f)
        .Append(DOLocalMove(mover, {4, 0, 0}, 1.0f).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .Append(DOLocalMove(mover, {0, 0, 0}, 1.0f).SetEase(Ease::Linear))
        .AppendCallback(Record("lap"))
        .SetLoops(-1);
    struct Probe {
        float at;  // seconds since start
        float x;
    };
    // A lap lasts 0.5 + 1 + 0.5 + 1 = 3 s, so 4.0 is 1 s into the second lap and 5.5 is 2.5 s into
    // it, halfway back.
    const Probe probes[] = {
        {0.25f, 0.0f},  // first stop
        {1.0f, 2.0f},   // halfway out
        {1.75f, 4.0f},  // stop at the far marker
        {2.5f, 2.0f},   // halfway back
        {3.25f, 0.0f},  // second lap: stop at the start again
        {4.0f, 2.0f},   // and out again, not from where the last lap left off
        {5.5f, 2.0f},
    };
    float now = 0;
    for (const Probe& p : probes) {
        StepSeconds(p.at - now);
        now = p.at;
        // One frame of the move covers 4 / 60 = 0.067, so a tolerance of 0.05 notices a mover that
        // is a single frame early or late.
        EXPECT_NEAR(mover->LocalPosition().x, p.x, 0.05f) << "at " << p.at;
    }
    EXPECT_EQ(events.size(), 1u);  // one lap finished
    EXPECT_TRUE(s.IsActive());
    s.Kill();
    const float x = mover->LocalPosition().x;
    StepSeconds(1.0f);
    EXPECT_EQ(mover->LocalPosition().x, x);
}

TEST_F(SequenceTest, KillLeavesValuesAndSkipsTheRestKillCompleteRunsToTheEnd) {
    Transform* t = NewTransform();
    Tween child = DOLocalMoveY(t, 1.0f, 1.0f).SetEase(Ease::Linear);
    Sequence s = NewSequence();
    s.Append(child).AppendCallback(Record("end")).OnComplete(Record("complete"));
    StepSeconds(0.5f);
    child.Kill();  // a child is controlled through its sequence
    EXPECT_TRUE(child.IsActive());
    s.Kill();
    EXPECT_FALSE(child.IsActive()) << "children go with their sequence";
    const float y = t->LocalPosition().y;
    StepSeconds(1.0f);
    EXPECT_EQ(t->LocalPosition().y, y);
    EXPECT_TRUE(events.empty());

    Sequence c = NewSequence();
    c.Append(DOLocalMoveY(t, 5.0f, 1.0f)).AppendCallback(Record("end")).OnComplete(Record("complete"));
    StepSeconds(0.2f);
    // Completing from 0.2 s must still run the callback that was not reached, before on-complete,
    // and put the move on its exact end.
    c.Kill(true);
    EXPECT_EQ(t->LocalPosition().y, 5.0f);
    EXPECT_EQ(Names(), (std::vector<std::string>{"end", "complete"}));
    c.Kill(true);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(SequenceTest, ASequenceMayKillItselfFromItsOwnCallback) {
    struct Case {
        const char* name;
        bool complete;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"kill", false, {"first"}},                                    // the rest never runs
        {"kill and complete", true, {"first", "second", "complete"}},  // the rest runs at once, once
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases share events, so entries of the case before must go.
        events.clear();
        Sequence s = NewSequence();
        auto first = Record("first");
        // The callback holds a copy of the handle, which still names the same sequence; k is held
        // by reference and outlives the steps below.
        s.AppendCallback([s, first, &k] {
             first();
             s.Kill(k.complete);
         })
            .AppendInterval(1.0f)
            .AppendCallback(Record("second"))
            .OnComplete(Record("complete"));
        StepSeconds(2.0f);
        EXPECT_EQ(Names(), k.expected);
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(SequenceTest, ASequenceStopsWhenAChildsTargetIsDestroyed) {
    Transform* t = NewTransform();
    Sequence s = NewSequence();
    s.Append(DOLocalMoveY(t, 1.0f, 1.0f)).AppendCallback(Record("end"));
    StepSeconds(0.3f);
    Object::Destroy(t->gameObject());
    // These steps run past the sequence's 1 s end, so the end callback would show up if it had
    // gone on.
    StepSeconds(1.0f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_TRUE(events.empty());
}

TEST_F(SequenceTest, ChangesAfterTheStartAndBadChildrenAreRefused) {
    LogCapture log;
    Transform* t = NewTransform();
    Sequence s = NewSequence();
    Tween move = DOLocalMoveY(t, 1.0f, 1.0f);
    s.Append(move);
    Sequence other = NewSequence();
    other.Append(move);  // already in a sequence
    EXPECT_TRUE(log.Contains("already in a sequence", LogLevel::Error));
    s.Append(s);
    EXPECT_TRUE(log.Contains("cannot contain itself", LogLevel::Error));
    StepFrames(1);
    s.AppendInterval(5.0f);
    EXPECT_TRUE(log.Contains("already started", LogLevel::Error));
    // The refused interval must leave the length alone; had it been taken, this would be 6.
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    EXPECT_FALSE(other.IsActive()) << "an empty sequence completes on its first update";
    Tween dead;
    NewSequence().Append(dead);
    EXPECT_TRUE(log.Contains("not active", LogLevel::Error));
}

TEST_F(SequenceTest, JoinAndNestedSequences) {
    Transform* a = NewTransform("A");
    Transform* b = NewTransform("B");
    Sequence inner = NewSequence();
    inner.Append(DOLocalMoveY(b, 1.0f, 0.5f).SetEase(Ease::Linear)).AppendCallback(Record("inner"));
    Sequence outer = NewSequence();
    // Join starts together with the tween appended before it and so adds no time: 0.5 for the pair
    // plus 0.5 for inner makes 1.0.
    outer.Append(DOLocalMoveY(a, 1.0f, 0.5f).SetEase(Ease::Linear))
        .Join(DOScaleX(a, 2.0f, 0.5f).SetEase(Ease::Linear))
        .Append(inner)
        .OnComplete(Record("outer"));
    EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
    StepSeconds(0.25f);
    EXPECT_NEAR(a->LocalPosition().y, 0.5f, 1e-3f);
    EXPECT_NEAR(a->LocalScale().x, 1.5f, 1e-3f);
    EXPECT_EQ(b->LocalPosition().y, 0.0f);
    StepSeconds(0.5f);
    // 0.75 s in all is 0.25 s into inner, half of its 0.5 s move.
    EXPECT_NEAR(b->LocalPosition().y, 0.5f, 0.02f);
    StepSeconds(0.3f);
    EXPECT_EQ(Names(), (std::vector<std::string>{"inner", "outer"}));
    EXPECT_EQ(b->LocalPosition().y, 1.0f);
}

}  // namespace
