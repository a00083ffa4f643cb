/*
 * Answers which asset and depth belong to a form type, from a single table that later lookups
 * share.
 */
#include "game/ui/UIConfig.h"

#include "game/ui/FormType.h"

namespace game {

const std::map<int, UIAssetInfo>& UIConfig::UiAssetInfoDic() {
    // Built on the first call and constant afterwards, so the returned reference stays valid. A
    // new depth used here must also be listed in FormGroupDepths.
    static const std::map<int, UIAssetInfo> uiAssetInfoDic = {
        {FormType::ControlForm, {"ControlForm", 1}},
        {FormType::LoadingForm, {"LoadingForm", 4}},
        {FormType::MaskForm, {"MaskForm", 6}},
        {FormType::TitleForm, {"TitleForm", 3}},
        {FormType::SettingButtonForm, {"SettingButtonForm", 3}},
        {FormType::CoinInfoForm, {"CoinInfoForm", 3}},
        {FormType::ScoreForm, {"ScoreForm", 3}},
        {FormType::LevelProgressForm, {"LevelProgressForm", 3}},
        {FormType::LevelPassedForm, {"LevelPassedForm", 3}},
        {FormType::BlackBgForm, {"BlackBgForm", 2}},
        {FormType::RetryForm, {"RetryForm", 3}},
        {FormType::ControlTipForm, {"ControlTipForm", 3}},
    };
    return uiAssetInfoDic;
}

bool UIConfig::GetUiAssetNameAndDepth(int formType, std::string& assetName, int& depth) {
    // The outputs are overwritten before the lookup, so a caller's earlier values are lost even on
    // failure; the return value tells whether they can be used.
    assetName = "ErrorForm";
    depth = 6;
    const auto& dic = UiAssetInfoDic();
    auto it = dic.find(formType);
    if (it == dic.end()) return false;
    assetName = it->second.assetName;
    depth = it->second.uiDepth;
    return true;
}

}  // namespace game
