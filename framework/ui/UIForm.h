// The form manager's record of one form instance, on the form's root object:
// which open it answers (serial id), its asset, its group and its place in
// the group's stack. The sorting order is also the order of the form's root
// canvas: group depth x 100 + depth within the group.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class Canvas;
}

namespace framework {

class UIFormLogic;

class UIForm : public engine::Component {
public:
    /// The open request this instance answers now; 0 while closed.
    int SerialId() const { return serialId_; }
    const std::string& UIFormAssetName() const { return assetName_; }
    const std::string& UIGroupName() const { return groupName_; }
    int UIGroupDepth() const { return groupDepth_; }
    /// 0 for the first-opened form of the group, higher for later ones.
    int DepthInUIGroup() const { return depthInGroup_; }
    int SortingOrder() const { return groupDepth_ * 100 + depthInGroup_; }

    UIFormLogic* Logic() const { return logic_.Get(); }
    engine::Canvas* Canvas() const { return canvas_.Get(); }

private:
    friend class UIComponent;
    int serialId_ = 0;
    std::string assetName_;
    std::string groupName_;
    int groupDepth_ = 0;
    int depthInGroup_ = 0;
    engine::Ref<UIFormLogic> logic_;
    engine::Ref<engine::Canvas> canvas_;
};

}  // namespace framework
