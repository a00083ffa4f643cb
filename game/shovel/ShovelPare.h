// The game's central job: while the finger is down, find the stick pattern
// under the blade, grow a roll there and keep it glued to the blade.
//
// Every frame while paring (and once the digging animation has really
// reached its tagged state): two rays look down onto the Stick layer, one at
// the pare point and one 0.1 ahead (so a hairline gap between patterns does
// not end the roll). A new pattern under the blade either continues the
// roll (same roll setting asset) or throws it and starts a new one. The roll
// grows by the angle whose arc on its outer circumference equals the
// distance moved, turns so its newest face points along the blade's bottom
// tangent, sits with that face's inner edge on the pare point, and the
// groove is cut to its thickness. The shovel model sinks by the same depth.
//
// Thrown rolls the shovel is about to reach, lying on the stick ahead or
// coming back off a wall, are tipped off the stick's side first, so the blade
// never runs into one and the next roll never grows inside one.
//
// A growing roll belongs to this component; thrown, it is announced through
// OnRollGenerated and belongs to whoever takes it (the roll manager).
// Removed while the shovel is broken, the roll is disposed instead.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/data/RollGenerateSetting.h"
#include "game/data/ShovelSetting.h"
#include "game/entities/EntityComponentBase.h"

#include <memory>

namespace engine {
class GameObject;
class Transform;
struct RaycastHit;
}  // namespace engine

namespace game {

class RollMeshGenerator;
class ShovelModel;
class StickCollidePart;
class StickPattern;

class ShovelPare : public EntityComponentBase {
public:
    /// How far ahead of the pare point the second ray looks, world units.
    static constexpr float kLookAheadDistance = 0.1f;

    ShovelPare(engine::Transform* parePointTrans, std::shared_ptr<ShovelSetting> shovelSetting);
    ~ShovelPare() override;

    int ID() const override { return EntityComponentID::ShovelPare; }
    /// Null when no roll is growing.
    std::shared_ptr<RollGenerateSetting> CurrentRollGenerateSetting() const;
    bool Paring() const { return paring; }
    /// Looked up on every use; null while no model is loaded.
    ShovelModel* CurrentShovelModel() const;

    void StartPare();
    /// Every caller in the game passes (false, true).
    void StopPare(bool isReachTrunkPatternEnd, bool liftUpShovel);
    void ThrowOutCurrentRoll();
    RollMeshGenerator* CreateNewRoll(std::shared_ptr<RollGenerateSetting> rollGenerateSetting);

    void OnComponentDetach() override;
    void OnEntityUpdate(float elapseSeconds, float realElapseSeconds) override;

    // Read-outs for tests and tools.
    RollMeshGenerator* CurrentRollMeshGenerator() const { return currentRollMeshGenerator.get(); }
    StickPattern* CurrentDetectedStickPattern() const { return currentDetectedStickPattern.Get(); }
    /// World units the model is lowered into the stick.
    float CurrentDiggingDepth() const { return currentDiggingDepth; }

private:
    void HandleHit(const engine::RaycastHit& hit);
    void OnDetectedTrunkPatternChanged(StickPattern* currentStickPattern, StickPattern* newStickPattern);
    void ClearDetected();
    void GrowCurrentRoll(float elapseSeconds);
    /// Tips thrown rolls the shovel is about to reach off the stick's side.
    void ClearThrownRollsAhead();

    engine::Transform* parePointTrans;
    engine::Ref<engine::GameObject> currentDetectedPareObject;
    engine::Ref<StickCollidePart> currentDetectedStickCollidePart;
    engine::Ref<StickPattern> currentDetectedStickPattern;
    std::unique_ptr<RollMeshGenerator> currentRollMeshGenerator;
    std::shared_ptr<ShovelSetting> shovelSetting;
    bool paring = false;
    /// Set by StartPare until the first groove of that press is cut (for the log).
    bool firstCutPending = false;
    float currentDiggingDepth = 0;
};

}  // namespace game
