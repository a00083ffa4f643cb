// Typed, scoped subscriptions: the handler gets its own record type, the
// subscription's end unsubscribes (by destruction, Reset or move-assignment),
// a move carries it, delivery keeps subscription order alongside plain
// handlers, a duplicate is refused and comes back empty, and a pool that goes
// first leaves its subscriptions harmless. One handler may serve several
// records, and a tool may listen under ids it learns at run time.
#include "engine/core/Log.h"
#include "framework/event/EventPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace framework;

namespace {

// Drives an event pool directly, with no world or event component around it, and watches it from
// two sides. Handlers on the listeners append to one shared log, so comparing that log checks who
// ran, with what and in which order, while the pool's handler count shows what is still
// registered. Where errors matter, a log capture counts them too. Apart from the test in which the
// pool ends first, each pool is declared before its subscriptions, so these are destroyed while it
// still exists.
class PingArgs : public GameEventArgs {
public:
    // The typed Subscribe calls on OnPing pass no id, so it comes from this constant through the
    // handler's record type.
    static constexpr int EventID = 41;
    int value = 0;
    int Id() const override { return EventID; }
    static PingArgs* Create(int v) {
        auto* e = ReferencePool::Acquire<PingArgs>();
        e->value = v;
        return e;
    }
    void Clear() override { value = 0; }
};

class PongArgs : public GameEventArgs {
public:
    static constexpr int EventID = 42;
    int Id() const override { return EventID; }
    void Clear() override {}
};

struct Listener {
    std::string name;
    std::vector<std::string>* log;
    void OnPing(void*, const PingArgs& e) { log->push_back(name + ":" + std::to_string(e.value)); }
    // Takes the base record, so the parameter gives no id: whoever subscribes it names a record
    // type or passes an id.
    void OnAny(void*, const GameEventArgs& e) { log->push_back(name + ".any:" + std::to_string(e.Id())); }
};

}  // namespace

TEST(Subscription, EndsWithItsScopeAndKeepsSubscriptionOrder) {
    EventPool<GameEventArgs> pool;
    std::vector<std::string> log;
    Listener a{"a", &log}, b{"b", &log}, c{"c", &log};
    Subscription sa = pool.Subscribe<&Listener::OnPing>(&a);
    // A plain handler returns no scoped object here, so b stays registered until the pool itself
    // ends.
    pool.Subscribe(PingArgs::EventID, EventHandler::Bind<&Listener::OnAny>(&b));
    {
        Subscription sc = pool.Subscribe<&Listener::OnPing>(&c);
        EXPECT_TRUE(sc);
        EXPECT_EQ(pool.Count(PingArgs::EventID), 3);
        pool.Fire(nullptr, PingArgs::Create(1));
        // Fire only queues. Without this Update inside the block, c would be gone before record 1
        // was delivered and "c:1" would be missing.
        pool.Update();
    }
    EXPECT_EQ(pool.Count(PingArgs::EventID), 2);
    pool.Fire(nullptr, PingArgs::Create(2));
    pool.Update();
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b.any:41", "c:1", "a:2", "b.any:41"}));
}

TEST(Subscription, MovedResetOrReassignedUnsubscribesExactlyOnce) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas can't capture and get all they touch as
        // arguments.
        void (*end)(Subscription& s, EventPool<GameEventArgs>& pool, Listener& other, Subscription& keeper);
        int left;  ///< handlers under the id afterwards
    } cases[] = {
        {"reset", [](Subscription& s, EventPool<GameEventArgs>&, Listener&, Subscription&) { s.Reset(); }, 0},
        {"reset twice",
         [](Subscription& s, EventPool<GameEventArgs>&, Listener&, Subscription&) {
             s.Reset();
             s.Reset();
         },
         0},
        {"moved into a vector that then clears",
         [](Subscription& s, EventPool<GameEventArgs>&, Listener&, Subscription&) {
             std::vector<Subscription> kept;
             kept.push_back(std::move(s));
             kept.emplace_back();  // a reallocation moves it again
             kept.reserve(16);
             // Reads the moved-from object on purpose: it must be empty, or its end would
             // unsubscribe a second time. The vector's own end then takes the count to 0.
             EXPECT_FALSE(s);
             EXPECT_TRUE(kept[0]);
         },
         0},
        {"moved and kept",
         [](Subscription& s, EventPool<GameEventArgs>&, Listener&, Subscription& keeper) {
             keeper = std::move(s);
         },
         1},
        {"assigned another",
         [](Subscription& s, EventPool<GameEventArgs>& pool, Listener& other, Subscription& keeper) {
             // The right side runs first, so both handlers are registered for a moment (count 2).
             // The assignment then ends the one for a, leaving 1.
             s = pool.Subscribe<&Listener::OnPing>(&other);
             keeper = std::move(s);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventPool<GameEventArgs> pool;
        std::vector<std::string> log;
        Listener a{"a", &log}, other{"o", &log};
        engine::LogCapture capture;
        // Declared outside the inner block so that it outlives s, and after the pool so that it
        // ends before it.
        Subscription keeper;
        {
            Subscription s = pool.Subscribe<&Listener::OnPing>(&a);
            c.end(s, pool, other, keeper);
        }
        EXPECT_EQ(pool.Count(PingArgs::EventID), c.left);
        // Ends what the last two cases kept, 1 to 0. For the others keeper is empty and this
        // changes nothing.
        keeper.Reset();
        EXPECT_EQ(pool.Count(PingArgs::EventID), 0);
        EXPECT_TRUE(capture.Errors().empty()) << "unsubscribed twice or never subscribed";
    }
}

TEST(Subscription, ADuplicateIsRefusedEmptyAndLeavesTheFirst) {
    EventPool<GameEventArgs> pool;
    std::vector<std::string> log;
    Listener a{"a", &log};
    engine::LogCapture capture;
    Subscription first = pool.Subscribe<&Listener::OnPing>(&a);
    {
        Subscription again = pool.Subscribe<&Listener::OnPing>(&a);
        EXPECT_FALSE(again);
        EXPECT_EQ(capture.Errors().size(), 1u);
    }
    // Checked after the refused subscription's scope has closed, since its destructor is what
    // could remove the shared registration.
    EXPECT_EQ(pool.Count(PingArgs::EventID), 1) << "the refused one's end took the first one with it";
    pool.FireNow(nullptr, PingArgs::Create(7));
    EXPECT_EQ(log, (std::vector<std::string>{"a:7"}));
}

TEST(Subscription, APoolGoneFirstLeavesItsSubscriptionsEmpty) {
    std::vector<std::string> log;
    Listener a{"a", &log}, b{"b", &log};
    // Outside the pool's block, so both are still alive when the pool is destroyed.
    Subscription sa, sb;
    {
        auto pool = std::make_unique<EventPool<GameEventArgs>>();
        sa = pool->Subscribe<&Listener::OnPing>(&a);
        sb = pool->Subscribe<&Listener::OnPing>(&b);
        pool->Fire(nullptr, PingArgs::Create(3));  // queued, released by the pool's end
    }
    EXPECT_FALSE(sa);
    EXPECT_FALSE(sb);
    sa.Reset();  // nothing left to touch: ASan would see a use after free
}

TEST(Subscription, OneHandlerServesSeveralRecordsEachEndingOnItsOwn) {
    EventPool<GameEventArgs> pool;
    std::vector<std::string> log;
    Listener a{"a", &log}, b{"b", &log};
    engine::LogCapture capture;
    // A shared handler under each record's id, and one under an id known only
    // when it runs: each is its own subscription, in the order subscribed.
    Subscription ping = pool.Subscribe<PingArgs, &Listener::OnAny>(&a);
    Subscription pong = pool.Subscribe<PongArgs, &Listener::OnAny>(&a);
    Subscription watched = pool.Subscribe<&Listener::OnAny>(PongArgs::EventID, &b);
    EXPECT_TRUE(ping && pong && watched);
    // The refused result is a temporary that ends with this statement, and watched must survive
    // that.
    EXPECT_FALSE(pool.Subscribe<&Listener::OnAny>(PongArgs::EventID, &b)) << "a duplicate under a run-time id";
    pool.Fire(nullptr, PingArgs::Create(1));
    pool.Fire(nullptr, ReferencePool::Acquire<PongArgs>());
    pool.Update();
    // The same object and method stay registered under the other id, so the count there remains 2:
    // a and b.
    ping.Reset();
    EXPECT_EQ(pool.Count(PingArgs::EventID), 0);
    EXPECT_EQ(pool.Count(PongArgs::EventID), 2) << "ending one record's subscription took the other's";
    // Nobody listens to id 41 now. The record adds nothing to the log, and the final count of one
    // error shows that it raises none.
    pool.Fire(nullptr, PingArgs::Create(2));
    pool.Fire(nullptr, ReferencePool::Acquire<PongArgs>());
    pool.Update();
    watched.Reset();
    pong.Reset();
    EXPECT_EQ(pool.Count(PongArgs::EventID), 0);
    // Round one gives a for 41, then a and b for 42. Round two gives only the pair for 42, five
    // entries in all.
    EXPECT_EQ(log, (std::vector<std::string>{"a.any:41", "a.any:42", "b.any:42", "a.any:42", "b.any:42"}));
    EXPECT_EQ(capture.Errors().size(), 1u) << "only the duplicate is an error";
}
