/*
 * Configures and initialises the attribution service once at start, or logs a warning and leaves
 * when there is none.
 */
#include "game/services/AttributionComponent.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "sdk/attribution/Attribution.h"

#include <cctype>

namespace game {

std::string AttributionComponent::androidPackageName() const {
    std::string name = engine::Application::ProductName();
    // tolower is undefined for negative values, hence the cast for bytes above 127. A product name
    // "MyGame" ends the id as "mygame"; spaces would stay.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "com.kolv." + name;
}

void AttributionComponent::Start() {
    sdk::Attribution* service = sdk::Attribution::Instance();
    if (!service) {
        engine::Log::Warning("Attribution: no attribution service; events are not recorded");
        return;
    }
    service->SetDeveloperKey(devKey);
    service->RequestConversionData();
    service->TrackLaunch();
    service->SetApplicationId(androidPackageName());
    service->Initialise(devKey, kCallbackReceiverName);
}

}  // namespace game
