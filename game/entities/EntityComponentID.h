// Ids of entity components (one component per id per entity), of component
// events, and the update priorities. Fixed numbers, handed out from 1.
#pragma once

namespace game {

struct EntityComponentID {
    static constexpr int ShovelMovement = 1;
    static constexpr int CameraFocusShovel = 2;
    static constexpr int CameraFocusShovelWhenEnd = 3;
    static constexpr int CameraFocusRoll = 4;
    static constexpr int ShovelInput = 5;
    static constexpr int ShovelPare = 6;
    static constexpr int ShovelModelLoader = 7;
    static constexpr int ShovelBlockWallCheck = 8;
    static constexpr int CoinChecker = 9;
    static constexpr int ShovelBlockOnStickCheck = 10;
    static constexpr int ShovelBroken = 11;
    static constexpr int ShovelLevelEndPointCheck = 12;
    static constexpr int ShovelRepair = 13;
    static constexpr int ShovelInvincible = 14;
};

struct EntityComponentPriority {
    static constexpr int Common = 10;
};

struct ComponentEventID {
    static constexpr int OnShovelModelLoaded = 1;
};

}  // namespace game
