#include "game/ui/UIUtility.h"

#include "game/core/SystemEntry.h"
#include "game/ui/FormType.h"

namespace game {

namespace {
UISystem* System() {
    return SystemEntry::GetSystem<UISystem>(SystemID::UISystem);
}
}  // namespace

void UIUtility::OpenForm(int formType, UISystem::OpenCallback onComplete, std::any openData) {
    if (UISystem* s = System()) s->OpenForm(formType, std::move(onComplete), std::move(openData));
}

void UIUtility::CloseForm(int formType) {
    if (UISystem* s = System()) s->CloseForm(formType);
}

bool UIUtility::IsFormOpened(int formType) {
    UISystem* s = System();
    return s && s->IsFormOpened(formType);
}

UIFormStandIn* UIUtility::GetForm(int formType) {
    UISystem* s = System();
    return s ? s->GetForm(formType) : nullptr;
}

void UIUtility::ShowBlackMask(float duration) {
    if (auto* mask = GetForm<MaskForm>(FormType::MaskForm)) mask->EnableBlackMask(duration);
}

void UIUtility::HideBlackMask(float duration) {
    if (auto* mask = GetForm<MaskForm>(FormType::MaskForm)) mask->DisableBlackMask(duration);
}

void UIUtility::EnableUIBlock(bool isEnable) {
    if (auto* mask = GetForm<MaskForm>(FormType::MaskForm)) mask->EnableUIBlock(isEnable);
}

bool UIUtility::IsUIBlockEnabled() {
    auto* mask = GetForm<MaskForm>(FormType::MaskForm);
    return mask && mask->UIBlockOn();
}

}  // namespace game
