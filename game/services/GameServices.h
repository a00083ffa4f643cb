// Places the game's services on the framework root: the local ad network and
// attribution service first (the components talk to them from their first
// frame), then the service components with their settings, read from the
// start-up scene's data. Without that data the components still come,
// unconfigured: reporting works and advertisements stay unavailable.
#pragma once

#include "sdk/ads/LocalAdNetwork.h"

namespace engine {
class GameObject;
}
namespace framework {
class ResourceComponent;
}

namespace game {

class GameServices {
public:
    /// The asset that holds the service components and their settings.
    static constexpr const char* kStartupServicesAsset = "Assets/Game/Scenes/Startup.scene.json";

    static void Place(engine::GameObject* frameworkRoot, framework::ResourceComponent* resource,
                      const sdk::LocalAdNetworkConfig& ads, bool traceReports);
};

}  // namespace game
