// Terrain entity: chaining one terrain after another.
#include "game/level/TerrainEntity.h"

#include "engine/core/Transform.h"

namespace game {

void TerrainEntity::AppendToAnotherTerrain(const TerrainEntity& terrain) {
    const engine::Transform* other = terrain.transform();
    if (!other || !transform()) return;
    transform()->SetPosition(other->Position() + engine::vec3::forward * terrain.TerrainLength());
}

}  // namespace game
