/*
 * Fills the component registry with the names game templates may use, each paired with a function
 * that reads a template's fields into the component: first the setting loaders, then each area's
 * own registrations, then the two entity classes handled here.
 */
#include "game/flow/GameTemplateComponents.h"

#include "engine/render/Camera.h"
#include "engine/template/ComponentRegistry.h"
#include "game/camera/CameraEntity.h"
#include "game/data/SettingLoaders.h"
#include "game/level/LevelTemplateComponents.h"
#include "game/rules/RulesTemplateComponents.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelTemplateComponents.h"
#include "game/stick/StickTemplateComponents.h"
#include "game/ui/FormTemplateComponents.h"
#include "game/ui/UITemplateComponents.h"

namespace game {

using engine::ComponentRegistry;
using engine::FieldReader;

void RegisterGameTemplateComponents() {
    // Setting records referenced from templates load through their asset loaders.
    RegisterSettingLoaders();
    RegisterStickTemplateComponents();
    RegisterShovelTemplateComponents();
    RegisterLevelTemplateComponents();
    RegisterRulesTemplateComponents();
    RegisterUITemplateComponents();
    RegisterFormTemplateComponents();

    // The quoted names are what template files spell. Renaming the C++ member leaves the files
    // working; changing a string breaks the templates that use it.
    ComponentRegistry::Register<ShovelEntity>(
        "ShovelEntity", [](ShovelEntity& c, FieldReader& f) { f.Asset("shovelSetting", c.shovelSetting); });
    ComponentRegistry::Register<CameraEntity>("CameraEntity", [](CameraEntity& c, FieldReader& f) {
        f.Asset("cameraSetting", c.cameraSetting);
        f.Ref("camera", c.camera);
    });
}

}  // namespace game
