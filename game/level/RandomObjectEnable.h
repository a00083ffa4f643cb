// A segment part that shows exactly one of several alternatives, chosen
// afresh on every show of its segment.
#pragma once

#include "game/entities/LevelSegmentElement.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class RandomObjectEnable : public LevelSegmentElement {
public:
    void OnSegmentInit() override {}
    /// Deactivates all, then activates one drawn uniformly; nothing with an empty list.
    void OnSegmentShow() override;
    void OnSegmentHide() override {}

    /// Template data: objects of the same template.
    std::vector<engine::GameObject*> allObjects;
};

}  // namespace game
