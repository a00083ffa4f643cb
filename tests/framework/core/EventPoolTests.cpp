/*
 * Checks how an event pool queues, delivers and gives back event records, and how the reference
 * pool answers a second release. Most tests let their listeners write to one log and compare its
 * order with the expected calls. Fire only queues a record, so nothing is heard until Update,
 * while FireNow runs the handlers before it returns. A fired record belongs to the pool, which
 * returns it to the reference pool after delivery. Usage counts are compared with a reading taken
 * earlier in the same test, because the reference pool is shared by the whole process.
 */
#include "engine/core/Log.h"
#include "framework/event/EventPool.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace framework;

namespace {

// Event record whose value tells one delivery from another in the log. Its id is fixed at 7, which
// the tests also write as a plain literal.
class NumberArgs : public GameEventArgs {
public:
    static constexpr int EventID = 7;
    int value = 0;
    int Id() const override { return EventID; }
    // Acquire may hand back a used record, whose member initialiser does not run again, so value
    // is set on each call.
    static NumberArgs* Create(int v) {
        auto* e = ReferencePool::Acquire<NumberArgs>();
        e->value = v;
        return e;
    }
    void Clear() override { value = 0; }
};

// A second id with nothing to clear, used to check that events of different ids share one queue
// order.
class OtherArgs : public GameEventArgs {
public:
    int Id() const override { return 8; }
    static OtherArgs* Create() { return ReferencePool::Acquire<OtherArgs>(); }
    void Clear() override {}
};

// Appends to a log it does not own. Sharing one log between listeners makes the order of calls
// across receivers visible.
struct Listener {
    std::string name;
    std::vector<std::string>* log;
    // The cast is unchecked, so bind this only to an id that is fired with NumberArgs records.
    void OnNumber(void*, const GameEventArgs& e) {
        log->push_back(name + ":" + std::to_string(static_cast<const NumberArgs&>(e).value));
    }
    // Leaves the record unread, so it can be bound to any id, including 7 as a second function on
    // the same receiver.
    void OnOther(void*, const GameEventArgs&) { log->push_back(name + ":other"); }
};

}  // namespace

TEST(EventPool, FireQueuesAndUpdateDeliversInFiringOrderToSubscribersInOrder) {
    EventPool<GameEventArgs> pool;
    std::vector<std::string> log;
    Listener a{"a", &log}, b{"b", &log};
    pool.Subscribe(NumberArgs::EventID, EventHandler::Bind<&Listener::OnNumber>(&a));
    pool.Subscribe(NumberArgs::EventID, EventHandler::Bind<&Listener::OnNumber>(&b));
    pool.Subscribe(8, EventHandler::Bind<&Listener::OnOther>(&a));
    pool.Fire(nullptr, NumberArgs::Create(1));
    pool.Fire(nullptr, OtherArgs::Create());
    pool.Fire(nullptr, NumberArgs::Create(2));
    EXPECT_TRUE(log.empty());  // fire never calls handlers
    pool.Update();
    // One record reaches all its subscribers before the next is taken: value 1 goes to a and b, id
    // 8 only to a, then value 2 to a and b.
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:other", "a:2", "b:2"}));
}

TEST(EventPool, RecordsReturnToThePoolClearedAndAreReusedWithNewValues) {
    EventPool<GameEventArgs> pool;
    auto before = ReferencePool::Info<NumberArgs>();
    NumberArgs* first = NumberArgs::Create(41);
    pool.Fire(nullptr, first);  // nobody listens: dropped silently, still released
    engine::LogCapture capture;
    pool.Update();
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
    EXPECT_TRUE(first->InPool());
    EXPECT_EQ(first->value, 0);
    NumberArgs* again = NumberArgs::Create(5);
    // Earlier tests may have left other unused records, so this equality needs the record returned
    // last to be handed out first.
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->value, 5);
    // This record was acquired but not fired, so no event pool will give it back; without this
    // call usingCount would end one too high.
    ReferencePool::Release(again);
    auto after = ReferencePool::Info<NumberArgs>();
    EXPECT_EQ(after.usingCount, before.usingCount);
}

TEST(EventPool, HandlerIdentityIsReceiverPlusFunction) {
    EventPool<GameEventArgs> pool;
    std::vector<std::string> log;
    Listener a{"a", &log}, b{"b", &log};
    engine::LogCapture capture;
    EXPECT_TRUE(pool.Subscribe(7, EventHandler::Bind<&Listener::OnNumber>(&a)));
    EXPECT_FALSE(pool.Subscribe(7, EventHandler::Bind<&Listener::OnNumber>(&a)));  // twice: an error
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(pool.Subscribe(7, EventHandler::Bind<&Listener::OnOther>(&a)));  // other function
    EXPECT_TRUE(pool.Subscribe(7, EventHandler::Bind<&Listener::OnNumber>(&b)));  // other receiver
    // The refused repeat added nothing: a with OnNumber, a with OnOther and b with OnNumber
    // remain.
    EXPECT_EQ(pool.Count(7), 3);
    // a handler built later compares equal
    EXPECT_TRUE(pool.Unsubscribe(7, EventHandler::Bind<&Listener::OnNumber>(&a)));
    EXPECT_FALSE(pool.Check(7, EventHandler::Bind<&Listener::OnNumber>(&a)));
    EXPECT_TRUE(pool.Check(7, EventHandler::Bind<&Listener::OnOther>(&a)));
    pool.Fire(nullptr, NumberArgs::Create(3));
    pool.Update();
    EXPECT_EQ(log, (std::vector<std::string>{"a:other", "b:3"}));
}

TEST(EventPool, EventsFiredDuringDispatchWaitForTheNextOne) {
    struct Refirer {
        EventPool<GameEventArgs>* pool;
        int calls = 0;
        void On(void*, const GameEventArgs&) {
            // The limit stops the chain if new events were delivered in the same pass, so the test
            // would fail on its count instead of looping forever.
            if (++calls < 100) pool->Fire(nullptr, NumberArgs::Create(calls));
        }
    };
    EventPool<GameEventArgs> pool;
    Refirer r{&pool};
    pool.Subscribe(7, EventHandler::Bind<&Refirer::On>(&r));
    pool.Fire(nullptr, NumberArgs::Create(0));
    pool.Update();
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(pool.EventCount(), 1u);
    pool.Update();
    EXPECT_EQ(r.calls, 2);
    // The second call queued another record, so there is still one for Clear to drop.
    pool.Clear();
    EXPECT_EQ(pool.EventCount(), 0u);
}

TEST(EventPool, UnsubscribingDuringDeliverySkipsTheLaterHandler) {
    struct Remover {
        EventPool<GameEventArgs>* pool;
        Listener* victim;
        void On(void*, const GameEventArgs&) { pool->Unsubscribe(7, EventHandler::Bind<&Listener::OnNumber>(victim)); }
    };
    EventPool<GameEventArgs> pool;
    std::vector<std::string> log;
    Listener v{"v", &log};
    Remover r{&pool, &v};
    // The remover must subscribe first: handlers run in subscription order, and the victim has to
    // be still waiting when it is removed.
    pool.Subscribe(7, EventHandler::Bind<&Remover::On>(&r));
    pool.Subscribe(7, EventHandler::Bind<&Listener::OnNumber>(&v));
    pool.FireNow(nullptr, NumberArgs::Create(1));  // immediate mode
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pool.Count(7), 1);
}

TEST(EventPool, StrictModeReportsMissingAndSecondHandlers) {
    // Default is stricter than a pool built without a mode argument, which accepts several
    // handlers and drops an unheard event without an error.
    EventPool<GameEventArgs> strict(EventPoolMode::Default);
    std::vector<std::string> log;
    Listener a{"a", &log}, b{"b", &log};
    engine::LogCapture capture;
    strict.FireNow(nullptr, NumberArgs::Create(1));
    EXPECT_TRUE(capture.Contains("no handler", engine::LogLevel::Error));
    strict.Subscribe(7, EventHandler::Bind<&Listener::OnNumber>(&a));
    // b is a different receiver, so this is refused for being a second handler, not for being a
    // duplicate.
    EXPECT_FALSE(strict.Subscribe(7, EventHandler::Bind<&Listener::OnNumber>(&b)));
}

TEST(ReferencePool, DoubleReleaseIsRefused) {
    auto* e = NumberArgs::Create(1);
    ReferencePool::Release(e);
    engine::LogCapture capture;
    ReferencePool::Release(e);
    EXPECT_TRUE(capture.Contains("released twice", engine::LogLevel::Error));
    ReferencePool::Release(nullptr);  // ignored
}

TEST(EventPool, HandlersThatDeliverNestedEventsKeepTheOuterDeliveryWhole) {
    // Each nesting level needs a fresh handler snapshot; adding one must not
    // move the snapshot the outer delivery is still walking.
    struct Nester {
        EventPool<GameEventArgs>* pool;
        std::vector<std::string>* log;
        void On(void*, const GameEventArgs& e) {
            int depth = static_cast<const NumberArgs&>(e).value;
            log->push_back("n:" + std::to_string(depth));
            // Levels 1 to 3 deliver the next level from inside their own handler, before a has
            // been called for that level; level 4 ends the chain.
            if (depth < 4) pool->FireNow(nullptr, NumberArgs::Create(depth + 1));
        }
    };
    EventPool<GameEventArgs> pool;
    std::vector<std::string> log;
    Nester n{&pool, &log};
    Listener a{"a", &log};
    pool.Subscribe(7, EventHandler::Bind<&Nester::On>(&n));
    pool.Subscribe(7, EventHandler::Bind<&Listener::OnNumber>(&a));
    pool.FireNow(nullptr, NumberArgs::Create(1));
    // n runs ahead of a on each level, so the n entries appear on the way in and a hears the
    // deepest value first on the way out.
    EXPECT_EQ(log, (std::vector<std::string>{"n:1", "n:2", "n:3", "n:4", "a:4", "a:3", "a:2", "a:1"}));
}

TEST(EventPool, AThrowingHandlerIsLoggedAndTheRestOfTheQueueStillArrives) {
    struct Thrower {
        void On(void*, const GameEventArgs&) { throw std::runtime_error("boom"); }
    };
    EventPool<GameEventArgs> pool;
    std::vector<std::string> log;
    Thrower t;
    Listener a{"a", &log};
    pool.Subscribe(7, EventHandler::Bind<&Thrower::On>(&t));
    pool.Subscribe(7, EventHandler::Bind<&Listener::OnNumber>(&a));
    int inUse = ReferencePool::Info<NumberArgs>().usingCount;
    pool.Fire(nullptr, NumberArgs::Create(1));
    pool.Fire(nullptr, NumberArgs::Create(2));
    engine::LogCapture capture;
    pool.Update();
    // The thrower runs before a for both records, yet a hears 1 and 2: an exception ends only the
    // call that threw it.
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:2"}));
    EXPECT_TRUE(capture.Contains("boom", engine::LogLevel::Error));
    EXPECT_EQ(ReferencePool::Info<NumberArgs>().usingCount, inUse);  // both records went back
}
