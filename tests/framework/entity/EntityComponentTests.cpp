// The entity manager: asynchronous shows with notices, the instance life
// (OnInit once, OnShow per show, OnHide), reuse of hidden instances, hide by
// id or entity, cancel while loading, and failures.
#include "engine/core/Log.h"
#include "engine/template/ComponentRegistry.h"
#include "framework/entity/EntityComponent.h"
#include "framework/entity/EntityEventArgs.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "tests/support/AssetFolder.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace framework;

// Entity behaviour that counts its callbacks. Hiding keeps the instance, so the counts add up over
// several shows and reveal whether an instance was reused.
class CountingLogic : public EntityLogicBase {
public:
    int inits = 0, shows = 0, hides = 0, updates = 0;
    int tag = 0;
    void OnInit(const UserData&) override { ++inits; }
    void OnShow(const UserData&) override {
        ++shows;
        // Visibility is switched here because this override does not call the base version; OnHide
        // does the reverse.
        InternalSetVisible(true);
    }
    void OnHide(bool, const UserData&) override {
        ++hides;
        InternalSetVisible(false);
    }
    void OnUpdate(float, float) override { ++updates; }
};

// Copy of what a notice said. The event record goes back to its pool after delivery, so the tests
// keep values and not a reference to it.
struct Notice {
    int id;
    bool success;
    int userTag;
};

class EntityComponentTest : public curlwood::test::EngineFixture {
protected:
    // Builds the framework under one root, with the event component in place before the first
    // show. The base SetUp runs first because creating objects needs its world.
    void SetUp() override {
        EngineFixture::SetUp();
        // The prefabs name this component by text, so it has to be registered before one of them
        // is loaded.
        engine::ComponentRegistry::Register<CountingLogic>(
            "CountingLogic", [](CountingLogic& c, engine::FieldReader& f) { f.Int("tag", c.tag); });
        assets.Write("Assets/E/A.prefab.json",
                     R"({ "name": "A", "components": [ { "component": "CountingLogic", "tag": 7 } ],
                                                   "children": [ { "name": "Part" } ] })");
        // This prefab and the next two are broken on purpose: one has no behaviour, one gives text
        // for a whole number, and one has two roots.
        assets.Write("Assets/E/NoLogic.prefab.json", R"({ "name": "N" })");
        assets.Write("Assets/E/Bad.prefab.json",
                     R"({ "name": "B", "components": [ { "component": "CountingLogic", "tag": "x" } ] })");
        assets.Write(
            "Assets/E/Two.prefab.json",
            R"([ { "name": "A", "components": [ { "component": "CountingLogic" } ] }, { "name": "B" } ])");
        auto* root = engine::GameObject::Create("Framework");
        events = engine::GameObject::Create("Event", root->transform())->AddComponent<EventComponent>();
        auto* res =
            engine::GameObject::Create("Resource", root->transform())->AddComponent<ResourceComponent>();
        res->SetAssetRoot(assets.Root());
        manager = engine::GameObject::Create("Entity", root->transform())->AddComponent<EntityComponent>();
        // Two groups let a test tell reuse within a group from a new instance in another.
        manager->AddEntityGroup("G");
        manager->AddEntityGroup("H");
        events->Subscribe(FrameworkEventID::ShowEntitySuccess,
                          EventHandler::Bind<&EntityComponentTest::OnSuccess>(this));
        events->Subscribe(FrameworkEventID::ShowEntityFailure,
                          EventHandler::Bind<&EntityComponentTest::OnFailure>(this));
    }
    void OnSuccess(void*, const GameEventArgs& e) {
        auto& s = static_cast<const ShowEntitySuccessEventArgs&>(e);
        // A null entity is recorded as -1. any_cast needs the exact type, so each show in these
        // tests must pass an int as user data or this throws.
        notices.push_back({s.entity ? s.entity->Id() : -1, true, std::any_cast<int>(s.userData)});
    }
    void OnFailure(void*, const GameEventArgs& e) {
        auto& f = static_cast<const ShowEntityFailureEventArgs&>(e);
        notices.push_back({f.entityId, false, std::any_cast<int>(f.userData)});
        // Keeps only the latest message, so read it before another failure arrives.
        lastError = f.errorMessage;
    }
    // Gives null both for an id that is not shown and for an entity whose behaviour is of another
    // type.
    CountingLogic* Logic(int id) const {
        Entity* e = manager->GetEntity(id);
        return e ? dynamic_cast<CountingLogic*>(e->Logic()) : nullptr;
    }

    curlwood::test::AssetFolder assets;
    EventComponent* events = nullptr;
    EntityComponent* manager = nullptr;
    std::vector<Notice> notices;
    std::string lastError;
};

TEST_F(EntityComponentTest, ShowIsAnsweredInALaterFrame) {
    manager->ShowEntity(5, "Assets/E/A.prefab.json", "G", 0, UserData(50));
    EXPECT_TRUE(manager->IsLoadingEntity(5));
    EXPECT_FALSE(manager->HasEntity(5));
    EXPECT_TRUE(notices.empty());  // never inside the call
    // Two frames are needed: the first loads the entity and queues the notice, the second delivers
    // it.
    StepFrames(2);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].id, 5);
    EXPECT_TRUE(notices[0].success);
    EXPECT_EQ(notices[0].userTag, 50);
    EXPECT_FALSE(manager->IsLoadingEntity(5));
    CountingLogic* logic = Logic(5);
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->tag, 7);
    EXPECT_EQ(logic->inits, 1);
    EXPECT_EQ(logic->shows, 1);
    EXPECT_TRUE(logic->gameObject()->ActiveInHierarchy());
    EXPECT_EQ(logic->GetEntity()->GroupName(), "G");
    int before = logic->updates;
    StepFrames(3);
    EXPECT_EQ(logic->updates, before + 3);  // every frame while shown
}

TEST_F(EntityComponentTest, ASuccessNoticeReadsNullWhenTheEntityDiedBeforeItArrived) {
    // The notice is queued in the loading frame and read in the next one.
    manager->ShowEntity(5, "Assets/E/A.prefab.json", "G", 0, UserData(50));
    StepFrames(1);
    ASSERT_TRUE(manager->HasEntity(5));
    ASSERT_TRUE(notices.empty());
    // Hiding would keep the object for reuse and leave the entity valid, so only destroying it
    // tests what the waiting notice reads.
    engine::Object::DestroyImmediate(manager->GetEntity(5)->gameObject());
    StepFrames(1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].id, -1);  // null, not the freed entity
}

TEST_F(EntityComponentTest, HiddenInstancesAreReusedPerGroupAndAsset) {
    manager->ShowEntity(1, "Assets/E/A.prefab.json", "G", 0, UserData(1));
    StepFrames(2);
    CountingLogic* first = Logic(1);
    ASSERT_NE(first, nullptr);
    manager->HideEntity(1);
    // OnHide has run by the time HideEntity returns; no frame is needed, unlike for a show.
    EXPECT_EQ(first->hides, 1);
    EXPECT_FALSE(manager->HasEntity(1));
    EXPECT_EQ(manager->HiddenCount("G"), 1);
    // first may still be read here because a hidden instance is kept, not destroyed.
    int updates = first->updates;
    StepFrames(2);
    EXPECT_EQ(first->updates, updates);  // hidden: no updates

    // Another group makes its own instance; the same group reuses the hidden one.
    manager->ShowEntity(2, "Assets/E/A.prefab.json", "H", 0, UserData(2));
    manager->ShowEntity(3, "Assets/E/A.prefab.json", "G", 0, UserData(3));
    StepFrames(2);
    // Only G holds a hidden instance, so id 2 in H gets a new one while id 3 in G takes over
    // first.
    EXPECT_NE(Logic(2), first);
    EXPECT_EQ(Logic(3), first);
    EXPECT_EQ(first->inits, 1);  // OnInit once per instance
    EXPECT_EQ(first->shows, 2);  // OnShow on every show
    // The instance takes the id of the new show; its old id 1 is not kept.
    EXPECT_EQ(first->GetEntity()->Id(), 3);
    EXPECT_EQ(manager->HiddenCount("G"), 0);

    // Hide by entity.
    manager->HideEntity(first->GetEntity());
    EXPECT_EQ(first->hides, 2);
    EXPECT_EQ(manager->ShownCount("G"), 0);
    EXPECT_EQ(manager->ShownCount("H"), 1);
}

TEST_F(EntityComponentTest, AReusedInstanceShowsAtItsTemplatePose) {
    assets.Write("Assets/E/Posed.prefab.json",
                 R"({ "name": "P", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
                      "components": [ { "component": "CountingLogic" } ], "children": [ { "name": "Part" } ] })");
    manager->ShowEntity(1, "Assets/E/Posed.prefab.json", "G", 0, UserData(1));
    StepFrames(2);
    CountingLogic* first = Logic(1);
    ASSERT_NE(first, nullptr);
    // Hiding keeps the instance, so this pointer stays valid and reads the pose of both shows.
    engine::Transform* t = first->gameObject()->transform();
    // Taken before the pose is changed, as the reference for the second show.
    const engine::Vector3 position = t->LocalPosition();
    const engine::Quaternion rotation = t->LocalRotation();
    // Where a run leaves it: far down the level, turned and shrunk.
    t->SetLocalPositionAndRotation({5, 0, 80}, engine::Euler({0, 10, 0}));
    t->SetLocalScale({0.5f, 0.5f, 0.5f});
    manager->HideEntity(1);

    manager->ShowEntity(2, "Assets/E/Posed.prefab.json", "G", 0, UserData(2));
    StepFrames(2);
    ASSERT_EQ(Logic(2), first);  // the same instance
    EXPECT_NEAR(engine::Distance(t->LocalPosition(), position), 0, 1e-5f);
    EXPECT_NEAR(engine::Distance(t->LocalPosition(), {1, 2, 3}), 0, 1e-5f);
    // A quaternion and its negative are the same rotation, so the dot product of equal unit
    // rotations may be 1 or -1; abs accepts both.
    EXPECT_NEAR(std::abs(glm::dot(t->LocalRotation(), rotation)), 1, 1e-5f);
    EXPECT_NEAR(engine::Distance(t->LocalScale(), {2, 2, 2}), 0, 1e-5f);
}

TEST_F(EntityComponentTest, HidingALoadingIdCancelsItSilently) {
    manager->ShowEntity(9, "Assets/E/A.prefab.json", "G", 0, UserData(9));
    // No frame has run since the request, so the id is still loading and there is no instance to
    // hide.
    manager->HideEntity(9);
    EXPECT_FALSE(manager->IsLoadingEntity(9));
    // Counted after the cancel, so growth in the next frames could only come from an instance made
    // for the dropped request.
    size_t objects = engine->Objects().size();
    StepFrames(3);
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(manager->HasEntity(9));
    EXPECT_EQ(engine->Objects().size(), objects);  // no instance made
    // The id is free again.
    manager->ShowEntity(9, "Assets/E/A.prefab.json", "G", 0, UserData(10));
    StepFrames(2);
    ASSERT_EQ(notices.size(), 1u);
    // The tag is 10 and not 9, so the single notice answers the second request and the cancelled
    // one stayed silent.
    EXPECT_EQ(notices[0].userTag, 10);
}

TEST_F(EntityComponentTest, FailuresAreNoticesAndLogged) {
    // One show that must fail. The id doubles as user data, which ties the notice to its request,
    // and errorPart must occur in both the notice and the log.
    struct Case {
        const char* what;
        int id;
        const char* asset;
        const char* group;
        const char* errorPart;
    };
    const Case cases[] = {
        {"unknown group", 1, "Assets/E/A.prefab.json", "Nope", "no entity group 'Nope'"},
        {"missing file", 2, "Assets/E/Missing.prefab.json", "G", "no such file"},
        {"no entity behaviour", 3, "Assets/E/NoLogic.prefab.json", "G", "carries no entity behaviour"},
        {"bad field", 4, "Assets/E/Bad.prefab.json", "G",
         "Assets/E/Bad.prefab.json: $.components[0].tag: expected a whole number"},
        {"several roots", 5, "Assets/E/Two.prefab.json", "G", "exactly one root"},
        {"path outside the root", 6, "Assets/../x.prefab.json", "G", "steps out"},
    };
    for (const Case& c : cases) {
        // A fresh capture and an emptied notice list for each case keep an earlier failure from
        // satisfying the checks of a later one.
        engine::LogCapture log;
        notices.clear();
        manager->ShowEntity(c.id, c.asset, c.group, 0, UserData(c.id));
        StepFrames(2);
        // Stops the test here on a wrong count, since the next lines read notices[0] and would run
        // past the end of an empty list.
        ASSERT_EQ(notices.size(), 1u) << c.what;
        EXPECT_FALSE(notices[0].success) << c.what;
        EXPECT_EQ(notices[0].userTag, c.id) << c.what;
        EXPECT_NE(lastError.find(c.errorPart), std::string::npos) << c.what << ": " << lastError;
        EXPECT_TRUE(log.Contains(c.errorPart, engine::LogLevel::Error)) << c.what;
        EXPECT_FALSE(manager->HasEntity(c.id)) << c.what;
    }
}

TEST_F(EntityComponentTest, ShowingAnIdInUseFailsAndKeepsTheShownOne) {
    manager->ShowEntity(1, "Assets/E/A.prefab.json", "G", 0, UserData(1));
    StepFrames(2);
    engine::LogCapture log;
    // The same id with another tag while the first entity is shown. The request must fail without
    // replacing or hiding that entity.
    manager->ShowEntity(1, "Assets/E/A.prefab.json", "G", 0, UserData(2));
    StepFrames(2);
    ASSERT_EQ(notices.size(), 2u);
    // notices[0] is the success of the first show, so the refusal is the second entry.
    EXPECT_FALSE(notices[1].success);
    EXPECT_TRUE(manager->HasEntity(1));
    EXPECT_EQ(manager->ShownCount("G"), 1);
}

TEST_F(EntityComponentTest, HidingAnUnknownIdIsRefused) {
    engine::LogCapture log;
    // Unlike hiding an id that is loading, which cancels without a word, an id in neither state is
    // reported as an error.
    manager->HideEntity(42);
    EXPECT_TRUE(log.Contains("neither loading nor shown", engine::LogLevel::Error));
}

TEST_F(EntityComponentTest, AHiddenEntityIsNoLongerUpdated) {
    manager->ShowEntity(1, "Assets/E/A.prefab.json", "G", 0, UserData(1));
    manager->ShowEntity(2, "Assets/E/A.prefab.json", "G", 0, UserData(2));
    StepFrames(2);
    // Fetched before the hide, because Logic looks up by id and finds nothing once the entity is
    // hidden.
    CountingLogic* second = Logic(2);
    manager->HideEntity(2);
    int updates = second->updates;
    // Entity 1 is still shown, so the manager has an entity to update in this frame and must leave
    // out only the hidden one.
    StepFrames(1);
    EXPECT_EQ(second->updates, updates);
}

}  // namespace
