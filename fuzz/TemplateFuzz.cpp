// Template files (scenes, entities, forms): parsed, then built into objects
// of a headless engine and destroyed again.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/template/EngineTemplateComponents.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateInstantiator.h"
#include "fuzz/FuzzSupport.h"
#include "game/flow/GameTemplateComponents.h"

#include <memory>

using namespace curlwood::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<engine::Engine> world = [] {
        auto e = std::make_unique<engine::Engine>(engine::EngineConfig{true, 1.0f / 60});
        engine::RegisterEngineTemplateComponents();
        game::RegisterGameTemplateComponents();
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
    options.assets = [](const std::string&, std::type_index, std::string& why) -> std::shared_ptr<void> {
        why = "no assets while fuzzing";
        return nullptr;
    };
    engine::TemplateInstantiator::Instantiate(*t, options, roots, error);
    for (engine::GameObject* r : roots) engine::Object::DestroyImmediate(r);
    world->Step();
    return 0;
}
