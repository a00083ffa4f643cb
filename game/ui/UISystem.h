// The game's one door to the form manager. It names forms by form type
// (FormType), opens each type's asset into the form group of its depth
// (UIConfig), allows at most one form of each type, carries the caller's open
// data and completion callback through the asynchronous open (OpenUIData),
// spreads the open forms over the UI camera's depth, and fires OnFormOpened
// and OnFormClosed.
//
// A form type is closed, opening or open. Opening a type that is opening or
// open changes nothing (and never calls the new callback); closing a type
// that is still opening is refused with an error, since the form manager
// would answer later with a form nobody tracks: close it from its open
// callback instead. A failed open returns the type to closed without calling
// the callback; the form manager's own error is the only message.
#pragma once

#include "engine/core/Object.h"
#include "framework/core/ReferencePool.h"
#include "framework/event/Subscription.h"
#include "framework/ui/FormOpenData.h"
#include "framework/ui/UIFormLogic.h"
#include "framework/ui/UIEventArgs.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"

#include <any>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace framework {
class UIForm;
}

namespace game {

class UISystem : public SystemBase {
public:
    using OpenCallback = std::function<void(framework::UIFormLogic* form)>;
    using FailureCallback = std::function<void()>;

    /// The pending-open record that travels through the load as the form manager's user data.
    class OpenUIData : public framework::IReference, public framework::FormOpenData {
    public:
        std::any openUserData;
        int formType = -1;
        OpenCallback onComplete;
        FailureCallback onFailure;

        static OpenUIData* Create(int formType, OpenCallback onComplete, std::any openUserData);
        const std::any& FormUserData() const override { return openUserData; }
        void Clear() override;
    };

    UISystem();

    int ID() const override { return SystemID::UISystem; }
    void OnRemove() override;

    void OpenForm(int formType, OpenCallback onOpenComplete = {}, std::any userData = {});
    void CloseForm(int formType);
    bool IsFormOpened(int formType) const;
    bool IsFormOpenedOrOpening(int formType) const;
    /// The open form's logic; null while it is still opening or not open.
    framework::UIFormLogic* GetForm(int formType) const;
    template <typename T>
    T* GetForm(int formType) const {
        return dynamic_cast<T*>(GetForm(formType));
    }
    /// Spreads the open forms over the UI camera's depth: the lowest sorting order at
    /// the far plane, each higher one far / count nearer.
    void SortOpenedFormZPosition();

    void OnOpenUIFormSuccess(void* sender, const framework::OpenUIFormSuccessEventArgs& e);
    void OnOpenUIFormFailure(void* sender, const framework::OpenUIFormFailureEventArgs& e);

private:
    std::set<int> openingFormTypeSet;
    /// Weak: a form destroyed behind the manager's back reads as not open.
    std::map<int, engine::Ref<framework::UIForm>> openedUiFormDic;
    std::vector<framework::UIForm*> cacheFormList;
    std::array<framework::Subscription, 2> subscriptions;
};

}  // namespace game
