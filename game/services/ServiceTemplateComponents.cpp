/*
 * Ties the template names of three service components to their C++ types in the engine's
 * ComponentRegistry. Where a component has settings in the data, a small function passed along
 * with the type moves them from the FieldReader into its members.
 */
#include "game/services/ServiceTemplateComponents.h"

#include "engine/template/ComponentRegistry.h"
#include "game/services/AdvertisementComponent.h"
#include "game/services/AttributionComponent.h"
#include "game/services/ReportEventComponent.h"

namespace game {

using engine::ComponentRegistry;
using engine::FieldReader;

// Both the component names and the field names are matched as text against the data, so renaming
// one here means renaming it there too.
void RegisterServiceTemplateComponents() {
    ComponentRegistry::Register<AttributionComponent>(
        "AttributionComponent",
        [](AttributionComponent& c, FieldReader& f) { f.String("devKey", c.devKey); });
    // The scrambling key is fixed for good (ReportDataSetting); it is not data.
    ComponentRegistry::Register<ReportEventComponent>("ReportEventComponent");
    // Four separate strings are read, each into the member of the same name; a new key needs both
    // a member and a line here.
    ComponentRegistry::Register<AdvertisementComponent>("AdvertisementComponent",
                                                        [](AdvertisementComponent& c, FieldReader& f) {
                                                            f.String("key", c.key);
                                                            f.String("interstitialKey", c.interstitialKey);
                                                            f.String("rewardAdKey", c.rewardAdKey);
                                                            f.String("bannerKey", c.bannerKey);
                                                        });
}

}  // namespace game
