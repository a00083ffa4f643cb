// Retired rolls waiting to be grown on again (see RollParts). The roll keeper
// owns the pool and makes it current while it is registered; the shovel's
// next roll takes its parts from the current pool, or makes new ones when
// none wait. While a level loads, spares are made for its first rolls and
// the pool is given the room its one growing roll builds in (RollRoom), so
// no frame of play makes a roll or grows one's lists.
#pragma once

#include "game/data/RollGenerateSetting.h"
#include "game/roll/RollParts.h"
#include "game/roll/RollRoom.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace game {

class Roll;

class RollPool {
public:
    /// Most retired rolls kept; more are destroyed. A level's rolls in play
    /// stay well below it.
    static constexpr std::size_t kSize = 64;

    RollPool() = default;
    /// Stops being current.
    ~RollPool();
    RollPool(const RollPool&) = delete;
    RollPool& operator=(const RollPool&) = delete;

    /// The pool new rolls come from; null when no roll keeper is registered.
    static RollPool* Current();
    void MakeCurrent();
    /// Stops being current (if it was).
    void Withdraw();

    /// Takes a thrown roll out of play into the pool: it leaves the world and
    /// the scene at the frame's end as if destroyed. False when it cannot be
    /// kept (not made by a roll builder, missing a piece, the pool full): the
    /// caller destroys it instead.
    bool Retire(Roll* roll);
    /// A retired roll's parts for the next roll: its root active again at its
    /// last pose, its colliders, body and Roll disabled. Null when none waits.
    std::unique_ptr<RollParts> Take();
    /// Destroys every pooled roll (the room stays).
    void Clear();
    std::size_t Count() const { return parts.size(); }

    /// Makes spare rolls until `spares` wait (at most kSize), each through the
    /// steps a real roll takes: grown to `spareDegree` with `setting`, thrown
    /// (its colliders, body and Roll made), its physics records built, and
    /// retired, far below the level, so the first rolls of a level make no
    /// objects, components or records. Gives the room space for a roll of
    /// `roomFaces` cross-sections. For a loading frame: it allocates, and the
    /// spares become takeable after the frame's end.
    void Prepare(const std::shared_ptr<RollGenerateSetting>& setting, int spares, float spareDegree, int roomFaces);
    /// Takes over every roll pooled in `other` and its room when that is the larger.
    void Adopt(RollPool& other);

    /// The room the growing roll builds in (see RollRoom); null when it is
    /// lent already or has no space.
    RollRoom* LendRoom();
    /// The room while it is lent.
    RollRoom* LentRoom() { return room.lent ? &room : nullptr; }
    void RoomReturned() { room.lent = false; }
    const RollRoom& Room() const { return room; }

    /// Cross-sections of a roll grown over `distance` units of stick with
    /// `setting`, the shovel moving `speed` units a second at `frameSeconds`
    /// a frame: what its lists must have room for.
    static int FacesForDistance(const RollGenerateSetting& setting, float distance, float speed, float frameSeconds);
    /// The angle a roll reaches over `distance` units of stick (the same way).
    static float DegreeForDistance(const RollGenerateSetting& setting, float distance, float speed, float frameSeconds);

private:
    std::vector<std::unique_ptr<RollParts>> parts;
    RollRoom room;
};

}  // namespace game
