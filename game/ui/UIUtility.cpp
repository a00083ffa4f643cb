/*
 * Forwards form calls to the UI system, attaches pointer listeners to UI objects and converts
 * world positions to layout pixels. It holds no changing state: the system, the mask form and the
 * camera are looked up per call, so callers need not care which of them exists yet.
 */
#include "game/ui/UIUtility.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventTrigger.h"
#include "framework/ui/UIComponent.h"
#include "game/core/Framework.h"
#include "game/core/SystemEntry.h"
#include "game/ui/FormType.h"
#include "game/ui/MaskForm.h"
#include "game/ui/PropagateEventTrigger.h"

namespace game {

namespace {
UISystem* System() {
    return SystemEntry::GetSystem<UISystem>(SystemID::UISystem);
}
}  // namespace

void UIUtility::OpenForm(int formType) {
    OpenForm(formType, OpenCallback{}, std::any{});
}

void UIUtility::OpenForm(int formType, OpenCallback onComplete) {
    OpenForm(formType, std::move(onComplete), std::any{});
}

// The other overloads end up here, which makes this the one place where an open request reaches
// the UI system.
void UIUtility::OpenForm(int formType, OpenCallback onComplete, std::any openData) {
    if (UISystem* s = System()) s->OpenForm(formType, std::move(onComplete), std::move(openData));
}

void UIUtility::CloseForm(int formType) {
    if (UISystem* s = System()) s->CloseForm(formType);
}

framework::UIFormLogic* UIUtility::GetForm(int formType) {
    UISystem* s = System();
    return s ? s->GetForm(formType) : nullptr;
}

bool UIUtility::IsFormOpened(int formType) {
    UISystem* s = System();
    return s && s->IsFormOpened(formType);
}

bool UIUtility::IsFormOpenedOrOpening(int formType) {
    UISystem* s = System();
    return s && s->IsFormOpenedOrOpening(formType);
}

void UIUtility::ShowBlackMask(float duration) {
    // GetForm gives null while the mask form is closed or still opening, and the request is then
    // dropped, not kept for when it opens.
    if (auto* mask = GetForm<MaskForm>(FormType::MaskForm)) mask->EnableBlackMask(duration);
}

void UIUtility::HideBlackMask(float duration) {
    if (auto* mask = GetForm<MaskForm>(FormType::MaskForm)) mask->DisableBlackMask(duration);
}

void UIUtility::EnableUIBlock(bool isEnable) {
    if (auto* mask = GetForm<MaskForm>(FormType::MaskForm)) mask->EnableBlock(isEnable);
}

bool UIUtility::IsUIBlockEnabled() {
    auto* mask = GetForm<MaskForm>(FormType::MaskForm);
    return mask && mask->IsBlockEnabled();
}

void UIUtility::AddEventListener(engine::GameObject* targetUiObject, engine::EventTriggerType eventType,
                                 EventCallback callback) {
    // A null object is accepted and ignored, which lets SettingButtonForm pass its vibration
    // button without a check.
    if (!targetUiObject) return;
    auto* trigger = targetUiObject->GetComponent<engine::EventTrigger>();
    // An existing trigger is reused, so several listeners on one object share a single component.
    if (!trigger) trigger = targetUiObject->AddComponent<engine::EventTrigger>();
    trigger->AddEntry(eventType, std::move(callback));
}

void UIUtility::AddPropagateEventListener(engine::GameObject* targetUiObject,
                                          engine::EventTriggerType eventType, EventCallback callback) {
    if (!targetUiObject) return;
    // Looks for the propagating kind in particular; an object holding just a plain EventTrigger
    // gets this one in addition.
    auto* trigger = targetUiObject->GetComponent<PropagateEventTrigger>();
    if (!trigger) trigger = targetUiObject->AddComponent<PropagateEventTrigger>();
    trigger->AddEntry(eventType, std::move(callback));
}

void UIUtility::RemoveAllEventListener(engine::GameObject* targetUiObject) {
    if (!targetUiObject) return;
    // Clears the entries but keeps the component. Listeners added by other code on the same object
    // go as well.
    if (auto* trigger = targetUiObject->GetComponent<engine::EventTrigger>()) trigger->ClearEntries();
}

engine::Camera* UIUtility::GetUICamera() {
    auto* manager = Framework::UI();
    return manager ? manager->UICamera() : nullptr;
}

engine::Vector2 UIUtility::GetUIPositionFromWorldPosition(engine::Vector3 worldPosition,
                                                          engine::Camera* camera) {
    // The answer without a camera equals that for the bottom-left corner, so a caller that must
    // tell them apart checks the camera itself.
    if (!camera) return {0, 0};
    engine::Vector3 v = camera->WorldToViewportPoint(worldPosition);
    // Viewport coordinates run from 0 to 1 across the view, so (0.5, 0.25) becomes (540, 480).
    // Points outside the view give values outside the layout, and the depth in z is dropped, so a
    // point behind the camera is not marked as such.
    return engine::Vector2(v.x, v.y) * ReferenceResolution;
}

void UIUtility::GrayUI(engine::Graphic*, bool) {}

void UIUtility::ShowPopUpTip(const std::string&) {}

}  // namespace game
