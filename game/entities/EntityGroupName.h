// Names of the entity manager's groups; the start-up scene creates them.
#pragma once

namespace game {

struct EntityGroupName {
    static constexpr const char* Shovel = "Shovel";
    static constexpr const char* LevelSegment = "LevelSegment";
    static constexpr const char* Camera = "Camera";
    static constexpr const char* Coin = "Coin";
    static constexpr const char* SceneBackGround = "SceneBackGround";
    static constexpr const char* ScoreText = "ScoreText";

    static constexpr const char* All[] = {Shovel, LevelSegment, Camera, Coin, SceneBackGround, ScoreText};
};

}  // namespace game
