// Ids of the game systems; fixed numbers, handed out from 1 in this order.
#pragma once

namespace game {

struct SystemID {
    static constexpr int SceneSystem = 1;
    static constexpr int EntitySystem = 2;
    static constexpr int UISystem = 3;
    static constexpr int LevelGenerateSystem = 4;  ///< reported by TestLevelGenerateSystem
    static constexpr int GeneratedRollManageSystem = 5;
    static constexpr int SettingLoadSystem = 6;
    static constexpr int RandomLevelGeneratorSystem = 7;
    static constexpr int LevelSceneGeneratorSystem = 8;
    static constexpr int GameDataSystem = 9;
    static constexpr int ScoreSystem = 10;
    static constexpr int TableSystem = 11;
    static constexpr int LevelProgressSystem = 12;
    static constexpr int EndGameSystem = 13;
    static constexpr int LevelPassSystem = 14;  ///< reported by LevelPassedSystem
    static constexpr int ReviveSystem = 15;
    static constexpr int InfinityWoodStickLevelGeneratorSystem = 16;
    static constexpr int VibrationSystem = 17;
};

}  // namespace game
