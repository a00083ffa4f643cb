// Full asset paths from the short names the game uses. Scenes are template
// files ending in ".scene.json"; entity and form templates end in
// ".prefab.json" (both JSON object trees, see engine/template/Template.h).
#pragma once

#include <string>

namespace game {

class AssetPathUtility {
public:
    static constexpr const char* SceneExtension = ".scene.json";
    static constexpr const char* TemplateExtension = ".prefab.json";

    static std::string GetSceneAssetPath(const std::string& relativePath) {
        return "Assets/Game/Scenes/" + relativePath + SceneExtension;
    }
    static std::string GetEntityAssetPath(const std::string& relativePath) {
        return "Assets/Game/Entity/" + relativePath + TemplateExtension;
    }
    static std::string GetFormAssetPath(const std::string& relativePath) {
        return "Assets/Game/UI/Form/" + relativePath + TemplateExtension;
    }
};

}  // namespace game
