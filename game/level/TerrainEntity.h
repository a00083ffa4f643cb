// Scenery under the level (ground, decoration), streamed like the segments.
// Its root is its near end and it extends terrainLength along world +z.
#pragma once

#include "game/entities/EntityLogic.h"

namespace game {

class TerrainEntity : public EntityLogic {
public:
    /// World units along +z; set in the template.
    float TerrainLength() const { return terrainLength; }
    /// Puts this terrain's root directly after `terrain` (its root + forward × its length).
    void AppendToAnotherTerrain(const TerrainEntity& terrain);

    float terrainLength = 0;
};

}  // namespace game
