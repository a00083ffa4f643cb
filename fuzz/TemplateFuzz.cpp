// Template files (scenes, entities, forms): parsed, then built into objects
// of a headless engine and destroyed again. What a template refers to
// (settings, materials and their textures) is loaded from the fixture folder
// (fuzz/fixture/), afresh for each input, so the fuzzer follows a template
// into the readers of what it names.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/template/EngineTemplateComponents.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateInstantiator.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/template/TemplateAssets.h"
#include "fuzz/FuzzSupport.h"
#include "game/data/SettingLoaders.h"
#include "game/flow/GameTemplateComponents.h"

#include <memory>

using namespace curlwood::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<engine::Engine> world = [] {
        auto e = std::make_unique<engine::Engine>(engine::EngineConfig{true, 1.0f / 60});
        engine::RegisterEngineTemplateComponents();
        game::RegisterGameTemplateComponents();
        framework::TemplateAssets::RegisterLoader();
        game::SettingLoaders::Register();
        return e;
    }();
    QuietLog log;
    std::string error;
    auto t = engine::Template::Parse("Assets/Game/Entity/Fuzz.prefab.json", Bytes(data, size), error);
    if (!t) {
        Check(error.rfind("Assets/Game/Entity/Fuzz.prefab.json: $", 0) == 0,
              "an error without file and place");
        return 0;
    }
    std::vector<engine::GameObject*> roots;
    engine::InstantiateOptions options;
    // A fresh loader per input: nothing one input loaded is cached for the next.
    framework::ResourceComponent resources;
    resources.SetAssetRoot(CURLWOOD_FUZZ_FIXTURE);
    options.assets = framework::TemplateAssets::ResolverFor(&resources);
    engine::TemplateInstantiator::Instantiate(*t, options, roots, error);
    for (engine::GameObject* r : roots) engine::Object::DestroyImmediate(r);
    world->Step();
    return 0;
}
