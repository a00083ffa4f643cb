/*
 * Tells the template loader how to fill components: each name is tied to a C++ type and a function
 * that copies the template's fields into it. The shovel and camera entities are registered
 * outright, while mesh, renderer and light get plain-data types only where the name is still free.
 * A type registered under one of those three names before this runs is therefore kept.
 */
#include "game/entities/GameTemplateComponents.h"

#include "engine/template/ComponentRegistry.h"
#include "game/camera/CameraEntity.h"
#include "game/data/SettingLoaders.h"
#include "game/entities/RenderDescriptionStandIn.h"
#include "game/shovel/ShovelEntity.h"

namespace game {

using engine::ComponentRegistry;
using engine::FieldReader;

void RegisterGameTemplateComponents() {
    // Setting records referenced from templates load through their asset loaders.
    RegisterSettingLoaders();

    ComponentRegistry::Register<ShovelEntity>(
        "ShovelEntity", [](ShovelEntity& c, FieldReader& f) { f.Asset("shovelSetting", c.shovelSetting); });
    ComponentRegistry::Register<CameraEntity>("CameraEntity", [](CameraEntity& c, FieldReader& f) {
        f.Asset("cameraSetting", c.cameraSetting);
        f.Ref("cameraTransform", c.cameraTransform);
    });

    // Only while the renderer has not registered its own.
    if (!ComponentRegistry::Find("MeshFilter"))
        ComponentRegistry::Register<MeshFilterStandIn>(
            "MeshFilter", [](MeshFilterStandIn& c, FieldReader& f) {
                const nlohmann::json* mesh = f.Raw("mesh");
                // A missing mesh is no error: primitive stays empty and size stays 1, 1, 1.
                if (!mesh) return;
                if (!mesh->is_object() || !mesh->contains("primitive") || !(*mesh)["primitive"].is_string()) {
                    f.Error("mesh", "expected {\"primitive\": \"box\", \"size\": [x, y, z]}");
                    return;
                }
                // Stored before the size is checked, so a bad size still leaves the primitive set
                // and the size at its default.
                c.primitive = (*mesh)["primitive"].get<std::string>();
                if (mesh->contains("size")) {
                    const auto& s = (*mesh)["size"];
                    if (!s.is_array() || s.size() != 3 || !s[0].is_number() || !s[1].is_number() ||
                        !s[2].is_number()) {
                        f.Error("mesh", "size: expected an array of 3 numbers");
                        return;
                    }
                    // For example {"primitive": "box", "size": [2, 1, 4]} gives primitive "box"
                    // and size 2, 1, 4; without "size" it stays 1, 1, 1.
                    c.size = {s[0].get<float>(), s[1].get<float>(), s[2].get<float>()};
                }
            });
    if (!ComponentRegistry::Find("MeshRenderer"))
        ComponentRegistry::Register<MeshRendererStandIn>("MeshRenderer",
                                                         [](MeshRendererStandIn& c, FieldReader& f) {
                                                             f.AssetPath("material", c.materialPath);
                                                             f.Bool("castShadows", c.castShadows);
                                                         });
    // Lights and cameras of the game scene, likewise kept as plain data for now.
    if (!ComponentRegistry::Find("Light"))
        ComponentRegistry::Register<LightStandIn>("Light", [](LightStandIn& c, FieldReader& f) {
            // The order of the names sets the stored index, "directional" 0 and "point" 1, so it
            // must stay in step with LightStandIn::typeIndex.
            f.Enum("type", c.typeIndex, {"directional", "point"});
            f.Color("color", c.color);
            f.Float("intensity", c.intensity);
        });
}

}  // namespace game
