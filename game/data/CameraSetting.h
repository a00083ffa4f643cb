// Tuning of the camera's follow offset and its end-of-level pull-away.
#pragma once

#include "engine/core/Math.h"

namespace game {

class CameraSetting {
public:
    engine::Vector3 CameraToFocusOffset() const { return cameraToFocusOffset; }
    float CameraPullAwayDistanceWhenEnd() const { return cameraPullAwayDistanceWhenEnd; }
    float CameraPullAwayDurationWhenEnd() const { return cameraPullAwayDurationWhenEnd; }

    engine::Vector3 cameraToFocusOffset{10, 10, -10};
    float cameraPullAwayDistanceWhenEnd = 5;
    float cameraPullAwayDurationWhenEnd = 1;  ///< seconds
};

}  // namespace game
