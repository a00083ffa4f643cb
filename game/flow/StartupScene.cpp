/*
 * Assembles the long-lived objects the program runs on and sets them up from the start-up options.
 * The system registry stands on its own; the framework's components hang under one root, each on a
 * child object, followed by the accessor and the optional services, effects and sound. The
 * procedures are supplied by a callback in the options, and the functions at the end provide such
 * callbacks for the normal game, a chosen level and the test stretch. Event tracing prints through
 * a helper local to this code.
 */
#include "game/flow/StartupScene.h"

#include "engine/core/GameObject.h"
#include "engine/template/EngineTemplateComponents.h"
#include "engine/ui/EventSystem.h"
#include "framework/core/BaseComponent.h"
#include "framework/entity/EntityComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/scene/SceneComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/core/GameEventID.h"
#include "game/core/SystemEntry.h"
#include "game/data/ContentOverrides.h"
#include "game/entities/EntityGroupName.h"
#include "game/flow/GameTemplateComponents.h"
#include "game/flow/ProcedureGame.h"
#include "game/flow/ProcedureLaunch.h"
#include "game/flow/ProcedureTest.h"
#include "game/services/GameServices.h"
#include "game/sound/SoundComponent.h"
#include "game/ui/EffectsComponent.h"
#include "game/ui/UIConfig.h"

#include <cstdio>
#include <string>

namespace game {

namespace {
// Form events name their form, so a trace shows which screen came up.
void PrintEvent(const framework::GameEventArgs& e) {
    // Events without a registered name are left out of the trace.
    const char* name = GameEventID::Name(e.Id());
    if (!*name) return;
    int form = 0;
    // A pointer cast gives null on a mismatch, so for events that are not about forms the number
    // stays 0 and only the event name is printed below.
    if (auto* opened = dynamic_cast<const OnFormOpenedEventArgs*>(&e)) form = opened->openedFormID;
    if (auto* closed = dynamic_cast<const OnFormClosedEventArgs*>(&e)) form = closed->closedFormId;
    std::string asset;
    int depth = 0;
    if (form != 0 && UIConfig::GetUiAssetNameAndDepth(form, asset, depth))
        std::printf("event %s %s\n", name, asset.c_str());
    else
        std::printf("event %s\n", name);
    // Flushing after each event keeps the trace current when the output goes to a pipe or file,
    // and keeps its last lines if the program ends abruptly.
    std::fflush(stdout);
}
}  // namespace

engine::GameObject* BuildStartupScene(const StartupOptions& options) {
    using engine::GameObject;
    // Creation order is update order: the registry, then the framework
    // (event dispatch, procedures), then the accessor.
    GameObject* entry = GameObject::Create("SystemEntry");
    entry->AddComponent<SystemEntry>();
    GameObject::DontDestroyOnLoad(entry);

    // What templates may name: the engine's components first, then the game's.
    engine::RegisterEngineTemplateComponents();
    RegisterGameTemplateComponents();

    GameObject* root = GameObject::Create("FrameworkRoot");
    // The objects created below are children of this root and stay with it, so they need no such
    // call of their own.
    GameObject::DontDestroyOnLoad(root);
    auto* base = GameObject::Create("Base", root->transform())->AddComponent<framework::BaseComponent>();
    // The entrance procedures look at this mode to decide whether to wait for resource
    // initialisation, so it is set before they are configured.
    base->SetEditorResourceMode(options.editorResourceMode);
    auto* event = GameObject::Create("Event", root->transform())->AddComponent<framework::EventComponent>();
    if (options.traceEvents) event->SetTracer(&PrintEvent);
    auto* resource =
        GameObject::Create("Resource", root->transform())->AddComponent<framework::ResourceComponent>();
    if (!options.assetRoot.empty()) resource->SetAssetRoot(options.assetRoot);
    // Without overrides no filter is installed and content bytes pass through unchanged. The
    // lambda holds a shared pointer, so the overrides live as long as the filter, even after the
    // options are destroyed.
    if (options.overrides && !options.overrides->Empty())
        resource->SetBytesFilter(
            [overrides = options.overrides](const std::string& path, std::string& bytes, std::string& error) {
                return overrides->Apply(path, bytes, error);
            });
    GameObject::Create("Scene", root->transform())->AddComponent<framework::SceneComponent>();
    auto* entity =
        GameObject::Create("Entity", root->transform())->AddComponent<framework::EntityComponent>();
    // Entities are shown into a group by name, as the test procedure does with its shovel and
    // camera, so the groups are added before any procedure is configured.
    for (const char* group : EntityGroupName::All) entity->AddEntityGroup(group);
    // One form group per form depth, named by its number; a higher number stacks above.
    auto* ui = GameObject::Create("UI", root->transform())->AddComponent<framework::UIComponent>();
    for (int depth : UIConfig::FormGroupDepths) ui->AddUIGroup(std::to_string(depth), depth);
    auto* procedure =
        GameObject::Create("Procedure", root->transform())->AddComponent<framework::ProcedureComponent>();
    // Calling an empty std::function would throw, hence the test; by now the resource, entity and
    // UI components exist.
    if (options.configureProcedures) options.configureProcedures(*procedure);

    // Touches reach the forms through the UI's event system.
    GameObject::Create("EventSystem", root->transform())->AddComponent<engine::EventSystem>();

    // The services receive the resource component made above, so this has to come after it.
    if (options.services) GameServices::Place(root, resource, options.ads, options.traceReports);

    GameObject* accessor = GameObject::Create("Framework", root->transform());
    accessor->AddComponent<Framework>();
    // On an object that is there anyway: effects add nothing to the scene.
    if (options.effects) accessor->AddComponent<EffectsComponent>();
    // After the accessor, so the accessor has looked the event pool up when sound starts listening.
    if (options.sound) {
        auto* sound = GameObject::Create("Sound", root->transform())->AddComponent<SoundComponent>();
        // The flags are set during the build, ahead of the first frame, because the choice of
        // making the sounds at start has to be known by the time the component starts.
        sound->traceSound = options.traceSound;
        sound->bankAtStart = options.soundBankAtStart;
    }
    return root;
}

void ConfigureGameProcedures(framework::ProcedureComponent& procedure) {
    // Level 0 stands for the saved level, since ProcedureGame takes only a value above 0 as an
    // override: passing 5 plays level 5.
    GameProceduresAtLevel(0)(procedure);
}

// The returned function keeps its own copy of the level and creates new procedures on each call,
// so it can be stored in the options and run later.
std::function<void(framework::ProcedureComponent&)> GameProceduresAtLevel(int level) {
    return [level](framework::ProcedureComponent& procedure) {
        std::vector<std::unique_ptr<framework::ProcedureBase>> procedures;
        // The list is filled by push_back because a braced initialiser would have to copy the
        // unique pointers. Ownership then moves to the procedure component.
        procedures.push_back(std::make_unique<ProcedureLaunch>());
        procedures.push_back(std::make_unique<ProcedureGame>(level));
        // The template argument picks the entrance; the game procedure is registered as well so
        // that the launch procedure can hand over to it.
        procedure.Configure<ProcedureLaunch>(std::move(procedures));
    };
}

void ConfigureTestProcedures(framework::ProcedureComponent& procedure) {
    std::vector<std::unique_ptr<framework::ProcedureBase>> procedures;
    procedures.push_back(std::make_unique<ProcedureTest>());
    // The test procedure is both the entrance and the sole entry, so there is no other procedure
    // to change to.
    procedure.Configure<ProcedureTest>(std::move(procedures));
}

}  // namespace game
