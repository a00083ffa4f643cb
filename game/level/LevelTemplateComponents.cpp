// Field readers of the level's template components.
#include "game/level/LevelTemplateComponents.h"

#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/template/ComponentRegistry.h"
#include "game/level/BlockWall.h"
#include "game/level/BreakableBlock.h"
#include "game/level/Brick.h"
#include "game/level/Coin.h"
#include "game/level/CoinBonusBox.h"
#include "game/level/CoinBonusBoxGroup.h"
#include "game/level/LevelSegment.h"
#include "game/entities/LevelSegmentElement.h"
#include "game/level/MoveRepeat.h"
#include "game/level/RandomObjectEnable.h"
#include "game/level/RandomTransformPosition.h"
#include "game/level/Rotate.h"
#include "game/level/TerrainEntity.h"
#include "game/level/ThrowCoinEntity.h"

namespace game {

using engine::ComponentRegistry;
using engine::FieldReader;

namespace {

/// Thresholds of the roll impact test; a negative one would let anything break the element.
template <typename T>
void ReadBreakThresholds(T& c, FieldReader& f) {
    // T can be any component with these three members; BreakableBlock and BlockWall both pass
    // through here, so a change to a name or a limit reaches both.
    f.Ref("checkBoxCollider", c.checkBoxCollider);
    // The negated comparison also catches NaN, which a plain "< 0" would let through. When Float
    // returns false the check is skipped and the member keeps its value.
    if (f.Float("breakableRollMinRadius", c.breakableRollMinRadius) && !(c.breakableRollMinRadius >= 0)) {
        f.Error("breakableRollMinRadius", "expected 0 or more");
        c.breakableRollMinRadius = 0;
    }
    // RollImpact::Judge compares with >=, so a minimum of 0 is met at every speed, a magnitude
    // never being negative, and the radius alone then decides between breaking and bouncing.
    if (f.Float("breakableRollMinVelocity", c.breakableRollMinVelocity) &&
        !(c.breakableRollMinVelocity >= 0)) {
        f.Error("breakableRollMinVelocity", "expected 0 or more");
        c.breakableRollMinVelocity = 0;
    }
}

// Checks a value that has already been read into the component, so callers run it only after Float
// has returned true. With a fallback of 0, a stored -2.5 is reported under the given name and
// becomes 0; NaN fails the comparison and is replaced as well.
void NotNegative(FieldReader& f, const char* name, float& value, float fallback) {
    if (value >= 0) return;
    f.Error(name, "expected 0 or more");
    value = fallback;
}

}  // namespace

// Each entry pairs a component type with the name templates use for it and a reader that fills its
// public fields. The quoted strings are keys of the template data, including spellings such as
// "elemnts" and "coinBonusBoxeList", so renaming a member is harmless while changing its string
// breaks the templates that use it.
void RegisterLevelTemplateComponents() {
    // Segments and terrain.
    ComponentRegistry::Register<LevelSegment>("LevelSegment", [](LevelSegment& c, FieldReader& f) {
        // Enum works on a plain int, so the current value goes in as one and is cast back only on
        // success; an unsuccessful read leaves the type as it was. The names stand in the order of
        // SegmentType's values, Normal 0, Special 1 and End 2, and must stay in step with them.
        int type = static_cast<int>(c.type);
        if (f.Enum("type", type, {"Normal", "Special", "End"})) c.type = static_cast<SegmentType>(type);
        f.RefList("elemnts", c.elemnts);
        f.Ref("segmentEndTrans", c.segmentEndTrans);
    });
    ComponentRegistry::Register<TerrainEntity>("TerrainEntity", [](TerrainEntity& c, FieldReader& f) {
        // The result is not tested here, unlike in the other range checks: the default length is
        // 0, so a terrain that omits the field is reported too.
        f.Float("terrainLength", c.terrainLength);
        // A chain of terrains must move forward, or the generator would stack them forever.
        if (!(c.terrainLength > 0)) {
            f.Error("terrainLength", "must be positive");
            c.terrainLength = 0;
        }
    });

    // Simple elements.
    ComponentRegistry::Register<MoveRepeat>("MoveRepeat", [](MoveRepeat& c, FieldReader& f) {
        f.Ref("moveTransform", c.moveTransform);
        f.Ref("point1", c.point1);
        f.Ref("point2", c.point2);
        // Zero is refused along with negatives because this is the duration of a leg; the
        // replacement of 1 second equals the member's default.
        if (f.Float("moveOnceTime", c.moveOnceTime) && !(c.moveOnceTime > 0)) {
            f.Error("moveOnceTime", "must be positive");
            c.moveOnceTime = 1;
        }
        // Zero is a valid pause here, meaning that the legs follow each other directly.
        if (f.Float("stopTime", c.stopTime)) NotNegative(f, "stopTime", c.stopTime, 0);
        int ease = static_cast<int>(c.moveEase);
        // The resulting int is cast straight to tween::Ease, so a new curve has to be added at the
        // position that matches its enumerator.
        if (f.Enum("moveEase", ease,
                   {"Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic", "InOutCubic",
                    "InQuart", "OutQuart", "InOutQuart", "InSine", "OutSine", "InOutSine", "InBack",
                    "OutBack", "InOutBack", "OutElastic", "OutBounce"}))
            c.moveEase = static_cast<tween::Ease>(ease);
    });
    ComponentRegistry::Register<RandomObjectEnable>(
        "RandomObjectEnable",
        [](RandomObjectEnable& c, FieldReader& f) { f.RefList("allObjects", c.allObjects); });
    ComponentRegistry::Register<RandomTransformPosition>("RandomTransformPosition",
                                                         [](RandomTransformPosition& c, FieldReader& f) {
                                                             // All three references are needed together: PlaceAt
                                                             // returns without moving anything when one of them
                                                             // is null, so the target then stays where it is.
                                                             f.Ref("targetTrans", c.targetTrans);
                                                             f.Ref("randomStartTrans", c.randomStartTrans);
                                                             f.Ref("randomEndTrans", c.randomEndTrans);
                                                         });
    ComponentRegistry::Register<Rotate>("Rotate", [](Rotate& c, FieldReader& f) {
        // Neither value is range-checked. A negative speed turns the other way, and a zero axis or
        // zero speed makes Rotate::Update return early.
        f.Vector3("rotateAxis", c.rotateAxis);
        f.Float("rotateSpeed", c.rotateSpeed);
    });

    // Breakables.
    ComponentRegistry::Register<BreakableBlock>("BreakableBlock", [](BreakableBlock& c, FieldReader& f) {
        ReadBreakThresholds(c, f);
        f.Ref("piecesRoot", c.piecesRoot);
        f.Ref("viewObject", c.viewObject);
    });
    ComponentRegistry::Register<BlockWall>("BlockWall", [](BlockWall& c, FieldReader& f) {
        ReadBreakThresholds(c, f);
        f.Ref("brickRootTransform", c.brickRootTransform);
        f.RefList("brickList", c.brickList);
    });
    ComponentRegistry::Register<Brick>("Brick", [](Brick& c, FieldReader& f) {
        f.Ref("rigidbody", c.rigidbody);
        f.Ref("boxCollider", c.boxCollider);
    });

    // Coins and bonus boxes.
    ComponentRegistry::Register<Coin>("Coin", [](Coin& c, FieldReader& f) {
        f.Float("rotateSpeed", c.rotateSpeed);
        f.Ref("coinTrans", c.coinTrans);
        f.Ref("sphereCollider", c.sphereCollider);
        f.Ref("pickedParticle", c.pickedParticle);
    });
    ComponentRegistry::Register<CoinBonusBox>("CoinBonusBox", [](CoinBonusBox& c, FieldReader& f) {
        // Both heights are taken as given, negative ones included.
        f.Float("collapseHeight", c.collapseHeight);
        f.Float("expandHeight", c.expandHeight);
        f.Ref("coinSpawnPoint", c.coinSpawnPoint);
        if (f.Float("coinSpawnRadius", c.coinSpawnRadius))
            NotNegative(f, "coinSpawnRadius", c.coinSpawnRadius, 0);
        // Each coin is an entity shown at the hit; thousands are a typing mistake.
        if (f.Int("coinCount", c.coinCount) && (c.coinCount < 0 || c.coinCount > 1000)) {
            // An out-of-range count drops to 0 and is not clamped to the nearest limit: 5000 gives
            // no coins, not 1000.
            f.Error("coinCount", "expected 0 to 1000");
            c.coinCount = 0;
        }
        f.RefList("bonusParticles", c.bonusParticles);
        f.Ref("meshCollider", c.meshCollider);
        f.Ref("pointLight", c.pointLight);
    });
    ComponentRegistry::Register<CoinBonusBoxGroup>(
        "CoinBonusBoxGroup",
        [](CoinBonusBoxGroup& c, FieldReader& f) { f.RefList("coinBonusBoxeList", c.coinBonusBoxeList); });
    ComponentRegistry::Register<ThrowCoinEntity>(
        "ThrowCoinEntity", [](ThrowCoinEntity& c, FieldReader& f) { f.Ref("rigidbody", c.rigidbody); });
}

}  // namespace game
