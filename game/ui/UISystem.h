// STAND-IN for the UI system until the form manager and the real forms are
// built: it keeps which form types are open, completes every open in a later
// frame (as the real asynchronous open does) and fires OnFormOpened and
// OnFormClosed, so the start-up and reload sequences wait the way they will.
// Forms have no pixels; LoadingForm and MaskForm keep the values they are given.
#pragma once

#include "game/core/LaterFrameCallbacks.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"

#include <any>
#include <functional>
#include <memory>
#include <vector>

namespace game {

/// Stand-in for a form's logic.
class UIFormStandIn {
public:
    explicit UIFormStandIn(int formType) : formType(formType) {}
    virtual ~UIFormStandIn() = default;
    int FormTypeId() const { return formType; }
    /// The open data of the opening (empty when none was given).
    virtual void OnOpen(const std::any& /*userData*/) {}

private:
    int formType;
};

class LoadingForm : public UIFormStandIn {
public:
    LoadingForm() : UIFormStandIn(2) {}
    /// The bar's target, 0..1 (the real bar fills to it over 0.2 s).
    void SetProgress(float p) { progress = p; }
    float Progress() const { return progress; }

private:
    float progress = 0;
};

class MaskForm : public UIFormStandIn {
public:
    MaskForm() : UIFormStandIn(3) {}
    void EnableBlackMask(float /*duration*/) { blackMaskOn = true; }
    void DisableBlackMask(float /*duration*/) { blackMaskOn = false; }
    bool BlackMaskOn() const { return blackMaskOn; }
    /// The full-screen block image that takes every touch (advertisements).
    void EnableUIBlock(bool isEnable) { uiBlockOn = isEnable; }
    bool UIBlockOn() const { return uiBlockOn; }

private:
    bool blackMaskOn = false;
    bool uiBlockOn = false;
};

class UISystem : public SystemBase {
public:
    using OpenCallback = std::function<void(UIFormStandIn* form)>;

    int ID() const override { return SystemID::UISystem; }
    void OpenForm(int formType, OpenCallback onOpenComplete = {}, std::any userData = {});
    void CloseForm(int formType);
    bool IsFormOpened(int formType) const;
    bool IsFormOpenedOrOpening(int formType) const;
    UIFormStandIn* GetForm(int formType) const;
    void OnUpdate(float deltaTime) override;

private:
    struct Opening {
        int formType;
        OpenCallback onComplete;
        uint64_t frame;
        std::any userData;
    };
    std::vector<Opening> opening;
    std::vector<std::unique_ptr<UIFormStandIn>> opened;
};

}  // namespace game
