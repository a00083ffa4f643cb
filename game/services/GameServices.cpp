/*
 * Creates the local ad and attribution services, then builds the game's service components under
 * the root from a scene asset. Reading, parsing and instantiating run in sequence and share one
 * error text. Whether any object was made decides the outcome: if none was, the three components
 * are added by hand with their default settings.
 */
#include "game/services/GameServices.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateInstantiator.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/template/TemplateAssets.h"
#include "game/services/AdvertisementComponent.h"
#include "game/services/AttributionComponent.h"
#include "game/services/ReportEventComponent.h"
#include "game/services/ServiceTemplateComponents.h"
#include "sdk/attribution/LocalAttributionService.h"

#include <string>
#include <vector>

namespace game {

void GameServices::Place(engine::GameObject* root, framework::ResourceComponent* resource,
                         const sdk::LocalAdNetworkConfig& ads, bool traceReports) {
    sdk::LocalAdNetwork::Create(ads);
    sdk::LocalAttributionService::Create()->SetTraceReports(traceReports);

    RegisterServiceTemplateComponents();
    std::string bytes, error;
    std::vector<engine::GameObject*> made;
    // A null resource skips the whole block, which leaves `error` empty in the message below.
    if (resource && resource->ReadBytes(kStartupServicesAsset, bytes, error)) {
        if (auto t = engine::Template::Parse(kStartupServicesAsset, bytes, error)) {
            engine::InstantiateOptions io;
            io.parent = root->transform();
            io.assets = framework::TemplateAssets::ResolverFor(resource);
            engine::TemplateInstantiator::Instantiate(*t, io, made, error);
        }
    }
    // A single made object counts as success, even if `error` was set on the way; adding the
    // fallback as well would give the components twice.
    if (!made.empty()) return;
    engine::Log::Error(
        "Start-up scene: cannot place the game's services from '{}': {}; they run without settings",
        kStartupServicesAsset, error);
    engine::GameObject* services = engine::GameObject::Create("GameServices", root->transform());
    services->AddComponent<AttributionComponent>();
    services->AddComponent<ReportEventComponent>();
    services->AddComponent<AdvertisementComponent>();
}

}  // namespace game
