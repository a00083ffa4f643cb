// Retired rolls waiting to be grown on again (see RollParts). The roll keeper
// owns the pool and makes it current while it is registered; the shovel's
// next roll takes its parts from the current pool, or makes new ones when
// none wait.
#pragma once

#include "game/roll/RollParts.h"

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
    /// Destroys every pooled roll.
    void Clear();
    std::size_t Count() const { return parts.size(); }

private:
    std::vector<std::unique_ptr<RollParts>> parts;
};

}  // namespace game
