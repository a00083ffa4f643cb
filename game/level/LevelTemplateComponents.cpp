// Field readers of the level's template components.
#include "game/level/LevelTemplateComponents.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/physics/SphereCollider.h"
#include "engine/template/ComponentRegistry.h"
#include "game/level/Coin.h"
#include "game/level/LevelSegment.h"
#include "game/level/LevelSegmentElement.h"
#include "game/level/TerrainEntity.h"

namespace game {

using engine::ComponentRegistry;
using engine::FieldReader;

void RegisterLevelTemplateComponents() {
    ComponentRegistry::Register<LevelSegment>("LevelSegment", [](LevelSegment& c, FieldReader& f) {
        int type = static_cast<int>(c.type);
        if (f.Enum("type", type, {"Normal", "Special", "End"})) c.type = static_cast<SegmentType>(type);
        f.RefList("elemnts", c.elemnts);
        f.Ref("segmentEndTrans", c.segmentEndTrans);
    });
    ComponentRegistry::Register<TerrainEntity>("TerrainEntity", [](TerrainEntity& c, FieldReader& f) {
        f.Float("terrainLength", c.terrainLength);
        // A chain of terrains must move forward, or the generator would stack them forever.
        if (!(c.terrainLength > 0)) {
            f.Error("terrainLength", "must be positive");
            c.terrainLength = 0;
        }
    });
    ComponentRegistry::Register<Coin>("Coin", [](Coin& c, FieldReader& f) {
        f.Float("rotateSpeed", c.rotateSpeed);
        f.Ref("coinTrans", c.coinTrans);
        f.Ref("sphereCollider", c.sphereCollider);
        f.Ref("pickedParticle", c.pickedParticle);
    });
}

}  // namespace game
