// Keeper of the run's thrown rolls. Every OnRollGenerated hands it the
// thrown roll (the end roll too); it retires each one once it has fallen
// below the level (y < −50) or is out of play behind the view, into its roll
// pool for the next rolls to grow on (or destroyed when it cannot be kept),
// and destroys all that remain, pooled ones too, when it is removed, so no
// roll of one run is left lying in the next.
//
// Out of play: behind the shovel by more than the roll's own size, not
// gaining on it, and wholly outside the main camera's view. The shovel only
// moves forward and the camera follows it, so such a roll can never be seen
// or met again; left in the world it would keep colliding with the stick for
// the rest of the level.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Frustum.h"
#include "framework/event/Subscription.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"
#include "game/roll/RollPool.h"

#include <memory>
#include <optional>
#include <vector>

namespace game {

class Roll;

class GeneratedRollManageSystem : public SystemBase {
public:
    /// Below this world height a thrown roll is gone for good.
    static constexpr float kFallLimitY = -50.0f;
    /// Added to a roll's radius for the room it takes (half its width, the
    /// lag of one frame's camera move).
    static constexpr float kRetireMargin = 1.5f;

    /// Where the play is: the shovel's place, way and speed and what the
    /// camera sees. Without a shovel nothing is retired by the view.
    struct PlayView {
        bool hasShovel = false;
        engine::Vector3 shovelPosition{0, 0, 0};
        engine::Vector3 shovelForward{0, 0, 1};
        float shovelSpeed = 0;
        /// Without a camera everything counts as seen.
        bool hasCamera = false;
        engine::Frustum frustum;
    };

    GeneratedRollManageSystem() = default;
    GeneratedRollManageSystem(const GeneratedRollManageSystem&) = delete;
    GeneratedRollManageSystem& operator=(const GeneratedRollManageSystem&) = delete;

    int ID() const override { return SystemID::GeneratedRollManageSystem; }
    void OnAdd() override;
    void OnUpdate(float deltaTime) override;
    void OnRemove() override;

    /// Destroys every recorded roll and forgets them, and the pooled ones;
    /// the system stays registered.
    void ClearAllRolls();

    /// Retired rolls waiting to be reused; current while the system is registered.
    RollPool& Pool() { return rollPool; }

    /// Spare rolls made while a level loads, for its first throws: a level
    /// with a roll thrown every half second has some 24 in play at once
    /// (rolls retire once behind the view).
    static constexpr int kSpareRolls = 24;
    /// Of them, the ones with room for a long roll (their meshes' storage and
    /// colliders' copies): a roll held for six seconds. They go first (the
    /// pool hands out the roomiest), which covers a level played with long
    /// holds; the rest have room for the short rolls of quick throws.
    static constexpr int kLongSpareRolls = 6;
    static constexpr float kLongSpareDistance = 30;
    static constexpr float kShortSpareDistance = 5;
    /// Extra room for the growing roll over the longest it can grow.
    static constexpr float kRoomMargin = 1.1f;
    /// Fills `pool` while level `level` loads: the spares, and room for the
    /// longest roll the level can grow (its whole distance and the stick laid
    /// ahead of it pared in one go), with the level's stick roll setting.
    /// Logs what it made and what it took.
    static void PrepareLevelRolls(RollPool& pool, int level);

    /// Thrown rolls in throw order; an entry reads null once its roll is destroyed.
    const std::vector<engine::Ref<Roll>>& AllGeneratedRollList() const { return allGeneratedRollList; }

    /// The current run's shovel and the main camera.
    static PlayView CurrentPlayView();
    /// Whether a roll centred at `position`, reaching `radius` around it and
    /// moving at `velocity`, is out of play in `view`.
    static bool IsOutOfPlay(engine::Vector3 position, float radius, engine::Vector3 velocity,
                            const PlayView& view);
    /// Judges by `view` instead of the current one (null: the current one again).
    void OverridePlayView(const PlayView* view);

private:
    /// Takes a roll out of play: into the pool when it can be kept, else destroyed.
    void RetireRoll(Roll* roll);
    void OnRollGenerated(void* sender, const OnRollGeneratedEventArgs& e);

    std::vector<engine::Ref<Roll>> allGeneratedRollList;
    RollPool rollPool;
    std::optional<PlayView> viewOverride;
    framework::Subscription rollGeneratedSubscription;
};

}  // namespace game
