// The event pool's rules beyond plain delivery: which subscriptions each
// mode refuses, what Clear and Shutdown let go of, a handler list emptied
// by unsubscribing, nested deliveries of other ids, and notices fired while
// there is no event component.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/event/EventComponent.h"
#include "framework/event/EventPool.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace framework;

namespace {

class CountArgs : public GameEventArgs {
public:
    int id = 0;
    int Id() const override { return id; }
    static CountArgs* Create(int eventId) {
        auto* e = ReferencePool::Acquire<CountArgs>();
        e->id = eventId;
        return e;
    }
    void Clear() override { id = 0; }
};

struct Ear {
    std::string name;
    std::vector<std::string>* log;
    void On(void*, const GameEventArgs& e) { log->push_back(name + ":" + std::to_string(e.Id())); }
    void Other(void*, const GameEventArgs& e) { log->push_back(name + ".other:" + std::to_string(e.Id())); }
};

}  // namespace

TEST(EventPoolRules, EachModeRefusesWhatItDoesNotAllow) {
    struct Case {
        const char* name;
        EventPoolMode mode;
        bool sameAgain, another;  ///< accepted: the first handler again, then a second one
    } cases[] = {
        {"strict", EventPoolMode::Default, false, false},
        {"no handler allowed", EventPoolMode::AllowNoHandler, false, false},
        {"several", EventPoolMode::AllowMultiHandler, false, true},
        {"duplicates but one handler", EventPoolMode::AllowDuplicateHandler, false, false},
        {"several and duplicates", EventPoolMode::AllowMultiHandler | EventPoolMode::AllowDuplicateHandler,
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventPool<GameEventArgs> pool(c.mode);
        std::vector<std::string> log;
        Ear a{"a", &log}, b{"b", &log};
        engine::LogCapture capture;
        EXPECT_TRUE(pool.Subscribe(3, EventHandler::Bind<&Ear::On>(&a)));
        EXPECT_EQ(pool.Subscribe(3, EventHandler::Bind<&Ear::On>(&a)), c.sameAgain);
        EXPECT_EQ(pool.Subscribe(3, EventHandler::Bind<&Ear::On>(&b)), c.another);
        EXPECT_EQ(pool.Count(3), 1 + c.sameAgain + c.another);
        EXPECT_EQ(capture.Count(engine::LogLevel::Error), !c.sameAgain + !c.another);
        EXPECT_FALSE(pool.Subscribe(3, EventHandler()));  // an empty handler, always
    }
}

TEST(EventPoolRules, ClearReleasesQueuedRecordsAndShutdownAlsoDropsSubscriptions) {
    struct Case {
        const char* name;
        bool shutdown;
    } cases[] = {{"clear", false}, {"shutdown", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventPool<GameEventArgs> pool;
        std::vector<std::string> log;
        Ear a{"a", &log};
        pool.Subscribe(3, EventHandler::Bind<&Ear::On>(&a));
        int inUse = ReferencePool::Info<CountArgs>().usingCount;
        CountArgs* first = CountArgs::Create(3);
        CountArgs* second = CountArgs::Create(3);
        pool.Fire(nullptr, first);
        pool.Fire(nullptr, second);
        c.shutdown ? pool.Shutdown() : pool.Clear();
        EXPECT_EQ(pool.EventCount(), 0u);
        EXPECT_TRUE(first->InPool());
        EXPECT_TRUE(second->InPool());
        EXPECT_EQ(ReferencePool::Info<CountArgs>().usingCount, inUse);
        pool.Update();
        EXPECT_TRUE(log.empty());  // dropped, never delivered
        EXPECT_EQ(pool.Count(3), c.shutdown ? 0 : 1);
        pool.FireNow(nullptr, CountArgs::Create(3));
        EXPECT_EQ(log, c.shutdown ? std::vector<std::string>{} : std::vector<std::string>{"a:3"});
    }
}

TEST(EventPoolRules, AHandlerListEmptiedByUnsubscribingIsNoHandler) {
    EventPool<GameEventArgs> strict(EventPoolMode::Default);
    std::vector<std::string> log;
    Ear a{"a", &log}, b{"b", &log};
    strict.Subscribe(3, EventHandler::Bind<&Ear::On>(&a));
    strict.Unsubscribe(3, EventHandler::Bind<&Ear::On>(&a));
    engine::LogCapture capture;
    strict.FireNow(nullptr, CountArgs::Create(3));
    EXPECT_TRUE(capture.Contains("Event id 3 has no handler", engine::LogLevel::Error));
    // and the one place is free again
    EXPECT_TRUE(strict.Subscribe(3, EventHandler::Bind<&Ear::On>(&b)));
    strict.FireNow(nullptr, CountArgs::Create(3));
    EXPECT_EQ(log, (std::vector<std::string>{"b:3"}));
}

TEST(EventPoolRules, ANestedDeliveryOfAnotherIdLeavesTheOuterHandlersAlone) {
    // The outer event has two handlers; the first delivers, at once, an event
    // with three other handlers. The outer delivery must still reach its own
    // second handler, and none of the inner ones a second time.
    struct Relay {
        EventPool<GameEventArgs>* pool;
        std::vector<std::string>* log;
        void On(void*, const GameEventArgs& e) {
            log->push_back("relay:" + std::to_string(e.Id()));
            pool->FireNow(nullptr, CountArgs::Create(4));
        }
    };
    EventPool<GameEventArgs> pool;
    std::vector<std::string> log;
    Relay relay{&pool, &log};
    Ear a{"a", &log}, x{"x", &log}, y{"y", &log}, z{"z", &log};
    pool.Subscribe(3, EventHandler::Bind<&Relay::On>(&relay));
    pool.Subscribe(3, EventHandler::Bind<&Ear::On>(&a));
    pool.Subscribe(4, EventHandler::Bind<&Ear::On>(&x));
    pool.Subscribe(4, EventHandler::Bind<&Ear::On>(&y));
    pool.Subscribe(4, EventHandler::Bind<&Ear::Other>(&a));
    for (int round = 0; round < 2; ++round) {  // the second round reuses the snapshots
        SCOPED_TRACE(round);
        log.clear();
        pool.FireNow(nullptr, CountArgs::Create(3));
        EXPECT_EQ(log, (std::vector<std::string>{"relay:3", "x:4", "y:4", "a.other:4", "a:3"}));
    }
}

// Notices from framework parts that run without an event component (tools,
// tests) must still give their records back.
using EventNoticeTest = curlwood::test::EngineFixture;

TEST_F(EventNoticeTest, ANoticeWithoutAnEventComponentReturnsItsRecord) {
    ASSERT_EQ(FrameworkEntry::GetComponent<EventComponent>(), nullptr);
    int inUse = ReferencePool::Info<CountArgs>().usingCount;
    CountArgs* notice = CountArgs::Create(3);
    EventComponent::FireNotice(notice);
    EXPECT_TRUE(notice->InPool());
    EXPECT_EQ(ReferencePool::Info<CountArgs>().usingCount, inUse);

    // With one, the notice waits in its queue for the next dispatch.
    auto* events = engine::GameObject::Create("Event")->AddComponent<EventComponent>();
    ASSERT_EQ(FrameworkEntry::GetComponent<EventComponent>(), events);
    CountArgs* queued = CountArgs::Create(3);
    EventComponent::FireNotice(queued);
    EXPECT_FALSE(queued->InPool());
    EXPECT_EQ(events->EventCount(), 1u);
    StepFrames(1);
    EXPECT_TRUE(queued->InPool());
}
