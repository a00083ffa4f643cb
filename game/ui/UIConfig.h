// Which asset each form type opens and at which depth. The depth's decimal
// text names the form group the form opens into, and the groups stack by
// number: touch control (1) under the dimming backdrop (2) under the ordinary
// forms (3) under the loading screen (4) under the full-screen mask (6).
#pragma once

#include <map>
#include <string>

namespace game {

struct UIAssetInfo {
    std::string assetName;
    int uiDepth = 0;
};

class UIConfig {
public:
    /// Form type → asset name and depth, in the order the form types are declared.
    static const std::map<int, UIAssetInfo>& UiAssetInfoDic();

    /// True and the entry when `formType` is configured; otherwise false with
    /// "ErrorForm" and 6, the names of a form that does not exist.
    static bool GetUiAssetNameAndDepth(int formType, std::string& assetName, int& depth);

    /// The depths the form types use; the form manager needs a group for each before the first open.
    static constexpr int FormGroupDepths[] = {1, 2, 3, 4, 6};
};

}  // namespace game
