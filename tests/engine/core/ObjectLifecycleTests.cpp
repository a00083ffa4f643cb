/*
 * Checks when the engine calls each behaviour hook and when objects really go away. Tracer logs
 * its hooks to the shared trace, and the tests clear that trace between steps so that each
 * comparison covers one action. Some hooks run inside the call that causes them, such as Awake and
 * OnEnable in AddComponent, while Start, the updates and deferred destruction wait for StepFrames.
 * Ref handles show whether an object still exists once raw pointers to it can no longer be used.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using curlwood::test::EngineFixture;

namespace {
// An alias of the fixture's pointer, so a change of the current trace is seen here at once.
std::vector<std::string>*& gTrace = curlwood::test::TraceFixture::current;

struct Tracer : Behaviour {
    std::string tag;
    explicit Tracer(std::string t) : tag(std::move(t)) {}
    // The null test lets hooks run when no trace is set.
    void Log(const char* hook) {
        if (gTrace) gTrace->push_back(tag + "." + hook);
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
};

using LifecycleTest = curlwood::test::TraceFixture;
}  // namespace

TEST_F(LifecycleTest, HooksRunInOrder) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Tracer>("a");
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    trace.clear();
    StepFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
    trace.clear();
    Object::Destroy(go);
    EXPECT_TRUE(trace.empty());  // deferred
    StepFrames(1);
    // The dying object gets no Update or LateUpdate in the frame that removes it.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForAwakeAndParentControlsActivity) {
    auto* parent = GameObject::Create("p");
    parent->SetActive(false);
    auto* child = GameObject::Create("c", parent->transform());
    child->AddComponent<Tracer>("c");
    EXPECT_TRUE(trace.empty());
    // The child's own flag stays true; only its state in the hierarchy follows the parent.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    StepFrames(1);
    EXPECT_TRUE(trace.empty());
    parent->SetActive(true);
    // Awake was held back while the parent was inactive and now runs inside SetActive, without
    // waiting for a frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    trace.clear();
    parent->SetActive(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourIsNotUpdated) {
    auto* go = GameObject::Create("a");
    auto* t = go->AddComponent<Tracer>("a");
    t->SetEnabled(false);
    // Drops what AddComponent and SetEnabled(false) logged, leaving only what the frames add.
    trace.clear();
    StepFrames(2);
    EXPECT_TRUE(trace.empty());
    t->SetEnabled(true);
    StepFrames(1);
    // Start was still owed from before the behaviour was disabled, so it runs in the first enabled
    // frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, UpdatesFollowCreationOrderAndNewcomersWaitAFrame) {
    struct Spawner : Behaviour {
        bool spawned = false;
        void Update() override {
            if (gTrace) gTrace->push_back("s.Update");
            if (!spawned) {
                spawned = true;
                GameObject::Create("late")->AddComponent<Tracer>("late");
            }
        }
    };
    GameObject::Create("a")->AddComponent<Tracer>("a");
    GameObject::Create("s")->AddComponent<Spawner>();
    GameObject::Create("b")->AddComponent<Tracer>("b");
    trace.clear();
    StepFrames(1);
    // Both Starts run before the first Update. The newcomer wakes inside s.Update, but its Start,
    // Update and even LateUpdate are left for a later frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "s.Update", "late.Awake",
                                               "late.OnEnable", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, HandleReadsNullAfterDestroyAndChildrenGoFirst) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent->transform());
    parent->AddComponent<Tracer>("p");
    child->AddComponent<Tracer>("c");
    Ref<GameObject> hp(parent), hc(child);
    // The handle has to be taken before Destroy, because GetComponent stops finding the component
    // from then on.
    Ref<Tracer> ht(child->GetComponent<Tracer>());
    trace.clear();
    Object::Destroy(parent);
    EXPECT_TRUE(hp);  // still there until the end of the frame
    EXPECT_TRUE(parent->IsDestroying());
    // Only the parent was passed to Destroy, so the mark must reach the whole subtree at once.
    EXPECT_EQ(child->GetComponent<Tracer>(), nullptr);  // dying components are skipped
    StepFrames(1);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(ht);
    EXPECT_EQ(trace, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    auto* go = GameObject::Create("a");
    auto* t = go->AddComponent<Tracer>("a");
    Ref<Tracer> h(t);
    // Destroying a component removes just that component; passing its GameObject would take both.
    Object::Destroy(t);
    StepFrames(1);
    EXPECT_FALSE(h);
    EXPECT_EQ(go->GetComponent<Tracer>(), nullptr);
    EXPECT_TRUE(Ref<GameObject>(go));
}

TEST_F(LifecycleTest, SceneChangeSparesSurvivors) {
    auto* keep = GameObject::Create("keep");
    auto* keepChild = GameObject::Create("keepChild", keep->transform());
    GameObject::DontDestroyOnLoad(keep);
    auto* gone = GameObject::Create("gone");
    Ref<GameObject> hk(keepChild), hg(gone);
    engine->DestroySceneObjects();
    StepFrames(1);
    EXPECT_TRUE(hk);
    EXPECT_FALSE(hg);
    // Only the root was marked, and the child takes its survival from it.
    EXPECT_TRUE(keepChild->SurvivesSceneChange());
}

TEST_F(LifecycleTest, FaultInAHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Behaviour {
        void Update() override { throw std::runtime_error("boom"); }
    };
    // The thrower is created first, so its fault comes before the Tracer's Update in the same
    // frame.
    GameObject::Create("t")->AddComponent<Thrower>();
    GameObject::Create("a")->AddComponent<Tracer>("a");
    trace.clear();
    LogCapture log;
    StepFrames(1);
    EXPECT_TRUE(log.Contains("boom", LogLevel::Error));
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, LayersAreRangeChecked) {
    auto* go = GameObject::Create("a");
    LogCapture log;
    go->SetLayer(12);
    EXPECT_EQ(go->Layer(), 12);
    go->SetLayer(32);
    EXPECT_EQ(go->Layer(), 12);
    // The refused 32 leaves layer 12 in place and logs the single error; setting 12 logs none.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}
