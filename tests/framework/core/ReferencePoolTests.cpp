// What the reference pool reports about a record type, and ClearUnused
// freeing the records nobody holds while the ones in use stay.
#include "framework/core/ReferencePool.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>

using framework::IReference;
using framework::ReferencePool;
using framework::ReferencePoolInfo;

namespace {

// Constructed minus destroyed records. It shows that memory was really freed, which the pool's own
// counters could not prove.
int gAlive = 0;

class CountedRecord : public IReference {
public:
    CountedRecord() { ++gAlive; }
    ~CountedRecord() override { --gAlive; }
    void Clear() override { value = 0; }
    int value = 0;
};

// The pool's counters run on through the whole process, so tests look at the change since a
// reading of their own.
ReferencePoolInfo Delta(const ReferencePoolInfo& now, const ReferencePoolInfo& before) {
    return {now.unusedCount - before.unusedCount, now.usingCount - before.usingCount,
            now.acquireCount - before.acquireCount, now.releaseCount - before.releaseCount,
            now.addCount - before.addCount};
}

}  // namespace

TEST(ReferencePoolCounters, EveryStepCountsWhatItDid) {
    // A leftover unused record would be reused by the first acquire, and the added count would
    // then stay at 0 instead of 1.
    ReferencePool::ClearUnused();
    const ReferencePoolInfo start = ReferencePool::Info<CountedRecord>();
    CountedRecord *a = nullptr, *b = nullptr, *c = nullptr;
    struct Step {
        const char* name;
        std::function<void()> run;
        ReferencePoolInfo expected;  ///< unused, using, acquired, released, added, since the start
    } steps[] = {
        {"acquire a new one", [&] { a = ReferencePool::Acquire<CountedRecord>(); }, {0, 1, 1, 0, 1}},
        {"and another", [&] { b = ReferencePool::Acquire<CountedRecord>(); }, {0, 2, 2, 0, 2}},
        {"release one", [&] { ReferencePool::Release(a); }, {1, 1, 2, 1, 2}},
        {"acquire reuses it", [&] { c = ReferencePool::Acquire<CountedRecord>(); }, {0, 2, 3, 1, 2}},
        {"release both", [&] { ReferencePool::Release(b), ReferencePool::Release(c); }, {2, 0, 3, 3, 2}},
        {"a second release is refused and not counted",
         [&] {
             engine::LogCapture log;
             ReferencePool::Release(b);
             EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
         },
         {2, 0, 3, 3, 2}},
    };
    // The steps build on each other through a, b and c, and the expected numbers are totals since
    // the start, so their order matters.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.run();
        ReferencePoolInfo d = Delta(ReferencePool::Info<CountedRecord>(), start);
        EXPECT_EQ(d.unusedCount, s.expected.unusedCount);
        EXPECT_EQ(d.usingCount, s.expected.usingCount);
        EXPECT_EQ(d.acquireCount, s.expected.acquireCount);
        EXPECT_EQ(d.releaseCount, s.expected.releaseCount);
        EXPECT_EQ(d.addCount, s.expected.addCount);
    }
    // The third acquire got a's record back, which is why added stays at 2 while acquired reaches
    // 3.
    EXPECT_EQ(c, a);
}

TEST(ReferencePoolCounters, ClearUnusedFreesAndForgetsOnlyTheRecordsNobodyHolds) {
    ReferencePool::ClearUnused();
    const int aliveBefore = gAlive;
    CountedRecord* kept = ReferencePool::Acquire<CountedRecord>();
    kept->value = 7;
    ReferencePool::Release(ReferencePool::Acquire<CountedRecord>());
    ReferencePool::Release(ReferencePool::Acquire<CountedRecord>());  // the same one again
    ReferencePool::Release(ReferencePool::Acquire<CountedRecord>());
    // Three acquire and release pairs need only one record, as each finds the one just returned.
    // With kept that makes two alive and one unused.
    EXPECT_EQ(gAlive - aliveBefore, 2);
    const ReferencePoolInfo before = ReferencePool::Info<CountedRecord>();
    ASSERT_EQ(before.unusedCount, 1);

    ReferencePool::ClearUnused();
    EXPECT_EQ(gAlive - aliveBefore, 1);  // freed
    EXPECT_EQ(ReferencePool::Info<CountedRecord>().unusedCount, 0);
    EXPECT_EQ(kept->value, 7);  // the one in use is untouched

    // forgotten: the next acquire makes a fresh record
    CountedRecord* fresh = ReferencePool::Acquire<CountedRecord>();
    // ClearUnused drops the records but not the running totals, so addCount goes on from its
    // earlier value.
    EXPECT_EQ(ReferencePool::Info<CountedRecord>().addCount, before.addCount + 1);
    EXPECT_EQ(gAlive - aliveBefore, 2);
    EXPECT_EQ(fresh->value, 0);
    ReferencePool::Release(fresh);
    // ClearUnused leaves held records alone, so kept has to go back first for the alive count to
    // return to its starting value.
    ReferencePool::Release(kept);
    ReferencePool::ClearUnused();
    EXPECT_EQ(gAlive, aliveBefore);
}
