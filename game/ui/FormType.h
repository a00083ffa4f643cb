// Ids of the game's forms; fixed numbers, handed out from 1 in this order.
#pragma once

namespace game {

struct FormType {
    static constexpr int ControlForm = 1;
    static constexpr int LoadingForm = 2;
    static constexpr int MaskForm = 3;
    static constexpr int TitleForm = 4;
    static constexpr int SettingButtonForm = 5;
    static constexpr int CoinInfoForm = 6;
    static constexpr int ScoreForm = 7;
    static constexpr int LevelProgressForm = 8;
    static constexpr int LevelPassedForm = 9;
    static constexpr int BlackBgForm = 10;
    static constexpr int RetryForm = 11;
    static constexpr int ControlTipForm = 12;
};

}  // namespace game
