// The scene loader: a scene replaces the previous scene's objects but not
// those that survive scene changes; notices arrive in a later frame; a scene
// that fails to load leaves the previous one in place.
#include "engine/core/Log.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/scene/SceneComponent.h"
#include "framework/scene/SceneEventArgs.h"
#include "tests/support/AssetFolder.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace framework;

// Builds a small framework of event, resource and scene components over a temporary asset folder,
// and records the loader's notices for the tests to compare.
class SceneComponentTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The scene files cover both accepted shapes: a list of objects here, a single object in
        // the next one.
        assets.Write("Assets/S/One.scene.json",
                     R"([ { "name": "Ground" }, { "name": "Light", "active": false } ])");
        assets.Write("Assets/S/Two.scene.json", R"({ "name": "Other" })");
        // Well-formed JSON that names an unknown component, so the load fails on the content and
        // not on the syntax.
        assets.Write("Assets/S/Broken.scene.json",
                     R"({ "name": "X", "components": [ { "component": "Nope" } ] })");
        auto* root = engine::GameObject::Create("Framework");
        // Only the root is marked; the components sit on its children and survive with it. Without
        // this the first load would remove the scene loader along with the old scene.
        engine::GameObject::DontDestroyOnLoad(root);
        events = engine::GameObject::Create("Event", root->transform())->AddComponent<EventComponent>();
        engine::GameObject::Create("Resource", root->transform())
            ->AddComponent<ResourceComponent>()
            ->SetAssetRoot(assets.Root());
        scenes = engine::GameObject::Create("Scene", root->transform())->AddComponent<SceneComponent>();
        // One handler serves all three notices, so their order of arrival across the kinds is kept
        // in a single list.
        events->Subscribe(FrameworkEventID::LoadSceneSuccess,
                          EventHandler::Bind<&SceneComponentTest::On>(this));
        events->Subscribe(FrameworkEventID::LoadSceneFailure,
                          EventHandler::Bind<&SceneComponentTest::On>(this));
        events->Subscribe(FrameworkEventID::LoadSceneUpdate,
                          EventHandler::Bind<&SceneComponentTest::On>(this));
    }
    // Each notice adds its id, but only success and failure add a tag. The cast to int throws on
    // other user data, so loads in this fixture have to pass an int.
    void On(void*, const GameEventArgs& e) {
        seen.push_back(e.Id());
        if (auto* s = dynamic_cast<const LoadSceneSuccessEventArgs*>(&e))
            tags.push_back(std::any_cast<int>(s->userData));
        if (auto* f = dynamic_cast<const LoadSceneFailureEventArgs*>(&e))
            tags.push_back(std::any_cast<int>(f->userData));
    }
    bool Exists(const char* name) const {
        // Objects already marked for destruction count as gone even while the engine still lists
        // them. Inactive ones do count, which is why "Light" is found although its scene file
        // switches it off.
        for (auto& o : engine->Objects())
            if (!o->IsDestroying() && o->Name() == name) return true;
        return false;
    }

    curlwood::test::AssetFolder assets;
    EventComponent* events = nullptr;
    SceneComponent* scenes = nullptr;
    std::vector<int> seen;
    // A list of exactly one tag proves that a load was answered once, and by its value which load
    // it was.
    std::vector<int> tags;
};

TEST_F(SceneComponentTest, LoadingReplacesTheSceneButNotTheSurvivors) {
    // Created at the top level without the survival mark, so it stands for an object of the
    // previous scene.
    engine::GameObject::Create("Leftover");
    scenes->LoadScene("Assets/S/One.scene.json", 0, UserData(1));
    EXPECT_TRUE(seen.empty());
    // Two frames are enough for both progress notices and the final success.
    StepFrames(2);
    EXPECT_EQ(seen, (std::vector<int>{FrameworkEventID::LoadSceneUpdate, FrameworkEventID::LoadSceneUpdate,
                                      FrameworkEventID::LoadSceneSuccess}));
    EXPECT_EQ(tags, std::vector<int>{1});
    EXPECT_TRUE(Exists("Ground"));
    EXPECT_TRUE(Exists("Light"));
    EXPECT_FALSE(Exists("Leftover"));
    EXPECT_EQ(scenes->CurrentScene(), "Assets/S/One.scene.json");

    // The recorded notices are not cleared before this second load, so from here on only the
    // objects are compared.
    scenes->LoadScene("Assets/S/Two.scene.json", 0, UserData(2));
    StepFrames(2);
    EXPECT_FALSE(Exists("Ground"));
    EXPECT_TRUE(Exists("Other"));
    EXPECT_TRUE(Exists("Framework"));  // survives scene changes
    EXPECT_TRUE(Exists("Scene"));
}

TEST_F(SceneComponentTest, AFailedLoadKeepsThePreviousScene) {
    scenes->LoadScene("Assets/S/One.scene.json", 0, UserData(1));
    StepFrames(2);
    // One file exists but cannot be built, the other does not exist. Since a failure leaves the
    // first scene standing, both cases start from the same state.
    for (const char* path : {"Assets/S/Broken.scene.json", "Assets/S/Missing.scene.json"}) {
        engine::LogCapture log;
        // Drops the notices of the earlier load, whose tag 1 would otherwise stand before the
        // expected 2.
        seen.clear();
        tags.clear();
        scenes->LoadScene(path, 0, UserData(2));
        StepFrames(2);
        // Looks at the last notice only, so progress notices may come before the failure.
        EXPECT_EQ(seen.back(), FrameworkEventID::LoadSceneFailure) << path;
        EXPECT_EQ(tags, std::vector<int>{2}) << path;
        EXPECT_TRUE(log.Contains(path, engine::LogLevel::Error)) << path;
        EXPECT_TRUE(Exists("Ground")) << path;
        EXPECT_EQ(scenes->CurrentScene(), "Assets/S/One.scene.json");
    }
}

}  // namespace
