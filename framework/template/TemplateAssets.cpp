/*
 * Connects engine templates to the resource component. It registers loaders for templates and
 * materials, and supplies the resolver through which instantiation fetches the assets a template
 * names, using the same cache as other loads. It also builds single-root templates under a given
 * parent, leaving the root inactive.
 */
#include "framework/template/TemplateAssets.h"

#include "engine/render/Material.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateInstantiator.h"
#include "framework/core/FrameworkComponent.h"
#include "framework/resource/AssetLoaders.h"
#include "framework/resource/ResourceComponent.h"

#include <nlohmann/json.hpp>

namespace framework {

void TemplateAssets::RegisterLoader() {
    static bool done = false;
    if (done) return;
    done = true;
    AssetLoaders::Register<engine::Template>(
        [](const std::string& path, std::string_view bytes, std::string& error) {
            return engine::Template::Parse(path, bytes, error);
        });
    // Materials named in templates. A file that is not a JSON object fails the
    // template's load; the material's own reader handles the rest.
    AssetLoaders::Register<engine::Material>([](const std::string& path, std::string_view bytes,
                                                std::string& error) -> std::shared_ptr<engine::Material> {
        // The final false turns parse exceptions off: broken JSON comes back as a discarded value,
        // which the next check turns into an error text.
        auto j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            error = path + ": $: expected a material object";
            return nullptr;
        }
        return engine::Material::FromJson(bytes, path);
    });
}

engine::AssetResolver TemplateAssets::ResolverFor(ResourceComponent* resource) {
    // The resolver keeps the bare pointer, so the component must outlive it. A null one is
    // reported when an asset is asked for, not when the resolver is made.
    return [resource](const std::string& path, std::type_index type,
                      std::string& error) -> std::shared_ptr<void> {
        if (!resource) {
            error = "no resource loader";
            return nullptr;
        }
        return resource->LoadAssetNow(path, type, error);
    };
}

engine::GameObject* TemplateAssets::InstantiateSingleRoot(const std::string& assetName,
                                                          engine::Transform* parent, const char* kind,
                                                          std::string& file, std::string& error) {
    auto* resource = FrameworkEntry::GetComponent<ResourceComponent>();
    if (!resource) {
        error = "no resource loader";
        return nullptr;
    }
    std::shared_ptr<engine::Template> t = resource->LoadAssetNow<engine::Template>(assetName, error);
    if (!t) return nullptr;
    // Filled in as soon as the template is loaded, so the caller knows the file even when a later
    // step fails; if the load itself fails it stays untouched.
    file = t->File();
    // Templates with no root or with two are refused before any object is created; taking the
    // front root at the end relies on this.
    if (t->Roots().size() != 1) {
        error = t->File() + ": $: " + kind + " template has exactly one root object";
        return nullptr;
    }
    engine::InstantiateOptions options;
    options.parent = parent;
    options.assets = ResolverFor(resource);
    options.keepRootsInactive = true;  // the manager activates it on show or open
    std::vector<engine::GameObject*> roots;
    if (!engine::TemplateInstantiator::Instantiate(*t, options, roots, error)) return nullptr;
    return roots.front();
}

}  // namespace framework
