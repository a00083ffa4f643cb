#include "framework/template/TemplateAssets.h"

#include "engine/template/Template.h"
#include "framework/resource/AssetLoaders.h"
#include "framework/resource/ResourceComponent.h"

namespace framework {

void TemplateAssets::RegisterLoader() {
    static bool done = false;
    if (done) return;
    done = true;
    AssetLoaders::Register<engine::Template>(
        [](const std::string& path, std::string_view bytes, std::string& error) {
            return engine::Template::Parse(path, bytes, error);
        });
}

engine::AssetResolver TemplateAssets::ResolverFor(ResourceComponent* resource) {
    return [resource](const std::string& path, std::type_index type,
                      std::string& error) -> std::shared_ptr<void> {
        if (!resource) {
            error = "no resource loader";
            return nullptr;
        }
        return resource->LoadAssetNow(path, type, error);
    };
}

}  // namespace framework
