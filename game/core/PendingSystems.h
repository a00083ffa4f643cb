// STAND-INS for game systems that are not built yet (the run's score,
// end-of-run and revive systems, vibration). Each sits under its real
// SystemID so the procedures' add and remove sequences run as they will.
// Replace each alias with the real class as it lands.
#pragma once

#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"

namespace game {

template <int Id>
class PendingSystem : public SystemBase {
public:
    int ID() const override { return Id; }
};

using ScoreSystem = PendingSystem<SystemID::ScoreSystem>;
using EndGameSystem = PendingSystem<SystemID::EndGameSystem>;
using VibrationSystem = PendingSystem<SystemID::VibrationSystem>;
using ReviveSystem = PendingSystem<SystemID::ReviveSystem>;

}  // namespace game
