// What the streaming generators share: where a chain of segments ends,
// and the short names their log lines use ("WoodStick_4", "Terrain").
#pragma once

#include "engine/core/Object.h"
#include "game/entities/EntitySystem.h"
#include "game/level/LevelSegment.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace framework {
class Entity;
}

namespace game {

struct LevelStreaming {
    /// Told of every segment and terrain piece just placed (`shown`) or about
    /// to be hidden, with a short name for it; for tools that watch what the
    /// camera sees. Empty in the game.
    using Observer = std::function<void(EntityLogic& piece, std::string_view name, bool shown)>;
    static Observer observer;
    static void Notify(EntityLogic& piece, std::string_view name, bool shown) {
        if (observer) observer(piece, name, shown);
    }

    /// The far end of a contiguous chain: the oldest segment's root z plus
    /// every segment's length; `emptyZ` while there is none.
    static float SegmentsEndPositionZ(const std::vector<engine::Ref<LevelSegment>>& chain, float emptyZ);
    /// The entity's template name without folder and extension (a view of
    /// the entity's own asset name).
    static std::string_view ShortName(const framework::Entity* entity);
    /// Moves the entity's root to (0, 0, z) and brings the physics scene up
    /// to date at once, so its colliders are in place before the next step.
    static void PlaceAt(EntityLogic& logic, float z);
    /// A segment request has been answered: a level segment goes to the far
    /// end of `chain` and joins it; anything else is hidden again (nobody would
    /// ever hide it otherwise). True when a segment was placed.
    static bool AppendShownSegment(framework::Entity* entity, const std::string& name,
                                   std::vector<engine::Ref<LevelSegment>>& chain, float emptyZ);

    /// Makes `instances` of every segment template the levels may stream and
    /// of the terrain, far below the level, and hides them again, as a long
    /// run has met them all: what streams in later reuses them. `step` runs
    /// one frame; it is run until all have arrived (600 frames at most).
    struct Prewarmed {
        int asked = 0;
        int arrived = 0;
    };
    static Prewarmed PrewarmPieces(int instances, const std::function<void()>& step);
};

/// A generator's segment requests still in flight. Dropping them (Clear, or
/// the generator going) cancels them, so a callback may use its generator.
/// The request's path is built in one kept buffer, so a request makes no string.
class SegmentRequests {
public:
    /// Shows "LevelSegment/<name>" (or `name` itself when `inFolder` is false).
    void Request(std::string_view name, EntitySystem::ShowCallback onShown, bool inFolder = true);
    /// What has not arrived never will.
    void Clear() { loads.clear(); }

private:
    std::vector<EntityLoad> loads;
    std::string path;
};

}  // namespace game
