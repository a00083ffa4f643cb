// The form manager: asynchronous opens with notices, the instance life
// (OnInit once, OnOpen per open, OnClose, OnUpdate while open), reuse of
// closed instances, stacking of groups by depth, the open data a wrapper
// hands through, cancel while loading, and failures.
#include "engine/core/Log.h"
#include "engine/core/AssetPath.h"
#include "engine/render/Camera.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/EngineTemplateComponents.h"
#include "engine/ui/Canvas.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/ui/FormOpenData.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIEventArgs.h"
#include "tests/support/AssetFolder.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace framework;

// Form logic that records which hooks ran and with what data. The tests read its counters through
// the fixture's Logic().
class CountingForm : public UIFormLogic {
public:
    int inits = 0, opens = 0, closes = 0, updates = 0;
    std::vector<std::string> openData;  ///< what each open hook received (string data only)
    std::string initData;
    void OnInit(const UserData& d) override {
        ++inits;
        // std::any compares the exact stored type, so this matches a FormOpenData* but not a
        // pointer to a derived class.
        initData = d.type() == typeid(FormOpenData*) ? "wrapper" : d.type().name();
    }
    void OnOpen(const UserData& d) override {
        ++opens;
        // The pointer form of any_cast gives null on another type instead of throwing. An open
        // without a string still adds an empty entry, which keeps openData as long as `opens`.
        auto* s = std::any_cast<std::string>(&d);
        openData.push_back(s ? *s : "");
    }
    void OnClose(bool, const UserData&) override { ++closes; }
    void OnUpdate(float, float) override { ++updates; }
};

/// Closes the form `victim` from its own update, as a form's button or timer may.
class ClosingForm : public CountingForm {
public:
    // Static because the form is created from a template by its registered name, which leaves the
    // test no constructor to pass these through. They outlive the instance, so TearDown resets
    // them.
    static inline UIComponent* manager = nullptr;
    static inline int victim = 0;
    void OnUpdate(float dt, float real) override {
        CountingForm::OnUpdate(dt, real);
        // A victim of 0 turns the closing off. The HasUIForm check matters from the next update
        // on: victim stays set, and closing a form that is not open logs an error.
        if (victim && manager && manager->HasUIForm(victim)) manager->CloseUIForm(victim);
    }
};

/// A wrapper like the game's pending-open record.
class Wrapper : public FormOpenData {
public:
    std::any inner;
    // Returns a reference to the member, so the wrapper has to live as long as the result is used.
    const std::any& FormUserData() const override { return inner; }
};

// Successes and failures go into one list, so a test can check their order and that exactly one
// answer came.
struct Notice {
    int serialId;
    bool success;
};

// Builds a small framework of event, resource and UI components over a temporary asset folder, and
// listens to the open notices itself. Tests open forms by template path, step frames, then compare
// the notices, the manager's state and the counters in the form logic.
class UIComponentTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The asset root is static, so it is kept here and put back in TearDown for the tests that
        // follow in the process.
        oldAssetRoot = engine::AssetPath::Root();
        engine::RegisterEngineTemplateComponents();
        // The names must match the "component" strings in the templates below, and must be
        // registered before a template is loaded.
        engine::ComponentRegistry::Register<CountingForm>("CountingForm");
        engine::ComponentRegistry::Register<ClosingForm>("ClosingForm");
        assets.Write("Assets/F/Closer.prefab.json",
                     R"({ "name": "Closer", "components": [ { "component": "ClosingForm" } ] })");
        // A has no canvas while B brings its own, which covers both ways a form can come to have
        // one.
        assets.Write("Assets/F/A.prefab.json",
                     R"({ "name": "A", "components": [ { "component": "CountingForm" } ],
                                       "children": [ { "name": "Label" } ] })");
        assets.Write(
            "Assets/F/B.prefab.json",
            R"({ "name": "B", "components": [ { "component": "Canvas" }, { "component": "CountingForm" } ] })");
        // Builds without trouble but has no form logic, whereas Bad names a component that is not
        // registered. The two reach different failure reasons.
        assets.Write("Assets/F/NoLogic.prefab.json",
                     R"({ "name": "N", "components": [ { "component": "Canvas" } ] })");
        assets.Write("Assets/F/Bad.prefab.json",
                     R"({ "name": "Bad", "components": [ { "component": "Nope" } ] })");
        auto* root = engine::GameObject::Create("Framework");
        events = engine::GameObject::Create("Event", root->transform())->AddComponent<EventComponent>();
        auto* res =
            engine::GameObject::Create("Resource", root->transform())->AddComponent<ResourceComponent>();
        res->SetAssetRoot(assets.Root());
        manager = engine::GameObject::Create("UI", root->transform())->AddComponent<UIComponent>();
        // The depths equal the names only for readability; sorting orders are derived from the
        // depth.
        manager->AddUIGroup("1", 1);
        manager->AddUIGroup("3", 3);
        events->Subscribe(FrameworkEventID::OpenUIFormSuccess,
                          EventHandler::Bind<&UIComponentTest::OnSuccess>(this));
        events->Subscribe(FrameworkEventID::OpenUIFormFailure,
                          EventHandler::Bind<&UIComponentTest::OnFailure>(this));
    }
    void TearDown() override {
        // The engine fixture goes down before the registrations and statics that its forms rely on
        // are taken away.
        EngineFixture::TearDown();
        engine::ComponentRegistry::Unregister("CountingForm");
        engine::ComponentRegistry::Unregister("ClosingForm");
        ClosingForm::manager = nullptr;
        ClosingForm::victim = 0;
        engine::AssetPath::SetRoot(oldAssetRoot);
    }
    void OnSuccess(void*, const GameEventArgs& e) {
        // The cast relies on this handler being subscribed to the success id alone; OnFailure does
        // the same for its own id.
        auto& s = static_cast<const OpenUIFormSuccessEventArgs&>(e);
        notices.push_back({s.serialId, true});
        lastSuccessForm = s.uiForm.Get();
    }
    void OnFailure(void*, const GameEventArgs& e) {
        auto& f = static_cast<const OpenUIFormFailureEventArgs&>(e);
        notices.push_back({f.serialId, false});
        lastError = f.errorMessage;
    }
    // Gives null when the id is not open or its logic is of another type, so callers assert before
    // use. A ClosingForm passes too, as it derives from CountingForm.
    CountingForm* Logic(int serialId) const {
        UIForm* f = manager->GetUIForm(serialId);
        return f ? dynamic_cast<CountingForm*>(f->Logic()) : nullptr;
    }

    std::string oldAssetRoot;
    curlwood::test::AssetFolder assets;
    EventComponent* events = nullptr;
    UIComponent* manager = nullptr;
    std::vector<Notice> notices;
    UIForm* lastSuccessForm = nullptr;
    std::string lastError;
};

TEST_F(UIComponentTest, OpenIsAnsweredInALaterFrameWithTheFormActiveAndItsHooksRun) {
    int id = manager->OpenUIForm("Assets/F/A.prefab.json", "3", 0, std::string("hello"));
    // Until a frame passes, the id counts as loading and not as open; the two states are asked
    // separately.
    EXPECT_TRUE(manager->IsLoadingUIForm(id));
    EXPECT_FALSE(manager->HasUIForm(id));
    EXPECT_TRUE(notices.empty());
    StepFrames(3);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].success);
    EXPECT_EQ(notices[0].serialId, id);
    UIForm* form = manager->GetUIForm(id);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(lastSuccessForm, form);
    EXPECT_TRUE(form->gameObject()->ActiveInHierarchy());
    EXPECT_EQ(form->UIGroupName(), "3");
    // A form template without a canvas gets one, drawn for the UI camera.
    ASSERT_NE(form->Canvas(), nullptr);
    EXPECT_EQ(form->Canvas()->worldCamera.Get(), manager->UICamera());
    CountingForm* logic = Logic(id);
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->inits, 1);
    EXPECT_EQ(logic->opens, 1);
    EXPECT_EQ(logic->openData, std::vector<std::string>{"hello"});
    EXPECT_TRUE(logic->Available());
    // Only a lower bound, because the number of updates depends on which of the three frames
    // opened the form.
    EXPECT_GE(logic->updates, 1);
}

TEST_F(UIComponentTest, AClosedFormIsKeptAndOpenedAgainWithoutANewInit) {
    int first = manager->OpenUIForm("Assets/F/A.prefab.json", "3");
    StepFrames(3);
    CountingForm* logic = Logic(first);
    ASSERT_NE(logic, nullptr);
    manager->CloseUIForm(first);
    // Checked without stepping a frame: closing runs OnClose, deactivates the object and moves it
    // to the closed ones within the call. The logic pointer stays valid because the instance is
    // kept.
    EXPECT_EQ(logic->closes, 1);
    EXPECT_FALSE(logic->Available());
    EXPECT_FALSE(logic->gameObject()->ActiveSelf());
    EXPECT_EQ(manager->ClosedCount("3"), 1);
    int updatesWhenClosed = logic->updates;
    StepFrames(2);
    EXPECT_EQ(logic->updates, updatesWhenClosed);  // closed forms are not updated

    int second = manager->OpenUIForm("Assets/F/A.prefab.json", "3", 0, std::string("again"));
    StepFrames(3);
    // A serial id belongs to one open, not to the instance: the id is new while the logic object
    // is the same.
    EXPECT_NE(second, first);
    EXPECT_EQ(Logic(second), logic);
    EXPECT_EQ(logic->inits, 1);
    EXPECT_EQ(logic->opens, 2);
    EXPECT_EQ(logic->openData.back(), "again");
    // The only closed instance has been taken back into use, so none is left waiting.
    EXPECT_EQ(manager->ClosedCount("3"), 0);
}

TEST_F(UIComponentTest, GroupsStackByDepthAndLaterFormsStackHigherWithinAGroup) {
    int a = manager->OpenUIForm("Assets/F/A.prefab.json", "3");
    int b = manager->OpenUIForm("Assets/F/B.prefab.json", "3");
    int low = manager->OpenUIForm("Assets/F/B.prefab.json", "1");
    StepFrames(3);
    UIForm* fa = manager->GetUIForm(a);
    UIForm* fb = manager->GetUIForm(b);
    UIForm* fl = manager->GetUIForm(low);
    ASSERT_TRUE(fa && fb && fl);
    // The order is the group depth times 100 plus the form's place in the group: 3 * 100 + 0 =
    // 300, then 301 for the second form, and 1 * 100 + 0 = 100 in the lower group.
    EXPECT_EQ(fa->SortingOrder(), 300);
    EXPECT_EQ(fb->SortingOrder(), 301);
    EXPECT_EQ(fl->SortingOrder(), 100);
    // The form's order has to reach its canvas as well, since DrawsAbove compares canvases.
    EXPECT_EQ(fb->Canvas()->SortingOrder(), 301);
    EXPECT_TRUE(engine::Canvas::DrawsAbove(fa->Canvas(), fl->Canvas()));
    EXPECT_TRUE(engine::Canvas::DrawsAbove(fb->Canvas(), fa->Canvas()));
    // Closing the lower one of a group moves the other down.
    manager->CloseUIForm(a);
    // Form b moves from place 1 to place 0 within the close call, with no frame in between.
    EXPECT_EQ(fb->SortingOrder(), 300);
    EXPECT_EQ(fb->Canvas()->SortingOrder(), 300);
}

TEST_F(UIComponentTest, AGroupNameIsTakenOnceAndKeepsItsFirstDepth) {
    // Rows run in order and build on each other: "3" exists from SetUp, the empty name is refused,
    // and "2" is new once and then taken.
    struct Case {
        const char* name;
        int depth;
        bool added;
    } cases[] = {{"3", 7, false}, {"", 2, false}, {"2", 2, true}, {"2", 9, false}};
    for (const Case& c : cases) EXPECT_EQ(manager->AddUIGroup(c.name, c.depth), c.added) << c.name << " " << c.depth;
    // The refused calls asked for depths 7 and 9, and neither may replace the depth given first.
    EXPECT_EQ(manager->UIGroupDepth("3"), 3);
    EXPECT_EQ(manager->UIGroupDepth("2"), 2);
}

TEST_F(UIComponentTest, OpensAskedInOneFrameLoadByPriorityThenInTheOrderAsked) {
    // With priorities 0, 5, -2, 5 the higher ones load first and the two fives keep their asking
    // order, so the requests are answered as 1, 3, 0, 2 by index.
    struct Ask {
        int priority;
        int id = 0;
    } asks[] = {{0}, {5}, {-2}, {5}};
    for (Ask& a : asks) a.id = manager->OpenUIForm("Assets/F/A.prefab.json", "3", a.priority);
    StepFrames(3);
    ASSERT_EQ(notices.size(), 4u);
    std::vector<int> order;
    // Notices arrive as the forms finish, so their order stands for the load order.
    for (const Notice& n : notices) order.push_back(n.serialId);
    EXPECT_EQ(order, (std::vector<int>{asks[1].id, asks[3].id, asks[0].id, asks[2].id}));
    // Loaded first, stacked lowest.
    EXPECT_LT(manager->GetUIForm(asks[1].id)->SortingOrder(), manager->GetUIForm(asks[2].id)->SortingOrder());
}

TEST_F(UIComponentTest, AFormClosedByAnEarlierFormsUpdateIsNotUpdatedThatFrame) {
    // Opened and settled before the victim is asked for, so that its update comes first in the
    // frame.
    int closer = manager->OpenUIForm("Assets/F/Closer.prefab.json", "3");
    StepFrames(3);
    int victim = manager->OpenUIForm("Assets/F/A.prefab.json", "3");
    StepFrames(3);
    CountingForm* logic = Logic(victim);
    ASSERT_NE(logic, nullptr);
    ASSERT_NE(Logic(closer), nullptr);
    int updatesBefore = logic->updates;
    // Set only now, with both forms open, so the updates of the earlier frames closed nothing.
    ClosingForm::manager = manager;
    ClosingForm::victim = victim;
    StepFrames(1);
    EXPECT_EQ(logic->closes, 1);
    // The victim was still open when the frame began, so an unchanged count shows that the update
    // pass notices a close made while it runs.
    EXPECT_EQ(logic->updates, updatesBefore) << "closed before its turn came";
}

TEST_F(UIComponentTest, AWrapperReachesInitWhileOpenGetsWhatItCarries) {
    // Lives on the stack and is passed by pointer, so it must outlast the frames in which the form
    // is initialised and opened.
    Wrapper w;
    w.inner = std::string("inner");
    // The cast is needed because std::any keeps the static type: storing a Wrapper* would not
    // match the FormOpenData* that OnInit looks for.
    int id = manager->OpenUIForm("Assets/F/A.prefab.json", "3", 0, std::any(static_cast<FormOpenData*>(&w)));
    StepFrames(3);
    CountingForm* logic = Logic(id);
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->initData, "wrapper");
    // OnOpen gets the string from FormUserData(), not the wrapper; otherwise its any_cast would
    // fail and an empty entry would be recorded.
    EXPECT_EQ(logic->openData, std::vector<std::string>{"inner"});
}

TEST_F(UIComponentTest, ClosingALoadingFormCancelsItWithoutANotice) {
    int id = manager->OpenUIForm("Assets/F/A.prefab.json", "3");
    // No frame has passed, so the id is still loading and the close has to drop the request
    // instead of a form.
    manager->CloseUIForm(id);
    StepFrames(3);
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(manager->HasUIForm(id));
    EXPECT_EQ(manager->OpenCount("3"), 0);
}

TEST_F(UIComponentTest, FailuresAreAnsweredLaterWithTheReason) {
    // The rows fail at different points: an unknown group, a missing file, a template without
    // logic, an unknown component and a path that leaves the asset root. Each must give one
    // failure notice carrying its id.
    struct Case {
        const char* asset;
        const char* group;
        const char* reason;
    } cases[] = {
        {"Assets/F/A.prefab.json", "9", "no form group '9'"},
        {"Assets/F/Missing.prefab.json", "3", "Missing.prefab.json"},
        {"Assets/F/NoLogic.prefab.json", "3", "carries no form logic"},
        {"Assets/F/Bad.prefab.json", "3", "unknown component 'Nope'"},
        {"Assets/../../etc/passwd", "3", "Assets/../../etc/passwd"},
    };
    for (const Case& c : cases) {
        notices.clear();
        lastError.clear();
        // Created inside the loop so that a reason logged for an earlier row cannot satisfy this
        // one.
        engine::LogCapture log;
        int id = manager->OpenUIForm(c.asset, c.group);
        EXPECT_TRUE(notices.empty()) << c.asset;  // never inside the call
        StepFrames(3);
        ASSERT_EQ(notices.size(), 1u) << c.asset;
        EXPECT_FALSE(notices[0].success) << c.asset;
        EXPECT_EQ(notices[0].serialId, id);
        // The reason is looked for in the error log; lastError from the notice is only printed if
        // that fails.
        EXPECT_TRUE(log.Contains(c.reason, engine::LogLevel::Error)) << c.asset << ": " << lastError;
        EXPECT_FALSE(manager->HasUIForm(id));
    }
    // None of the failed opens may leave an entry behind in the group.
    EXPECT_EQ(manager->OpenCount("3"), 0);
}

TEST_F(UIComponentTest, ClosingWhatIsNotOpenIsRefusedWithAnError) {
    engine::LogCapture log;
    // This test opens no form, so the id matches nothing. The null pointer goes through the other
    // overload, and each call is expected to log one error.
    manager->CloseUIForm(42);
    manager->CloseUIForm(static_cast<UIForm*>(nullptr));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

TEST_F(UIComponentTest, TheUICameraDrawsNoPassOfItsOwn) {
    engine::Camera* camera = manager->UICamera();
    ASSERT_NE(camera, nullptr);
    // The camera serves as the worldCamera of the form canvases. It stays disabled and must not be
    // picked as the main camera, yet it still needs a usable far plane.
    EXPECT_FALSE(camera->Enabled());
    EXPECT_NE(engine::Camera::Main(), camera);
    EXPECT_GT(camera->farClipPlane, 0);
}

}  // namespace
