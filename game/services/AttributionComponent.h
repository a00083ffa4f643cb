// Starts the attribution service when the game starts: developer key,
// conversion data, launch tracking, application id, then initialisation
// naming the service's own callback receiver. The game handles none of the
// service's callbacks.
#pragma once

#include "framework/core/FrameworkComponent.h"

#include <string>

namespace game {

class AttributionComponent : public framework::FrameworkComponent {
public:
    /// The name of the attribution service's own callback-receiver object.
    static constexpr const char* kCallbackReceiverName = "AttributionCallbackReceiver";

    /// The developer key of the game's attribution account; a setting of the
    /// start-up scene. Never logged.
    std::string devKey;

    /// "com.kolv." + the product name in lower case.
    std::string androidPackageName() const;

    void Start() override;
};

}  // namespace game
