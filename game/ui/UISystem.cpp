#include "game/ui/UISystem.h"

#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/ui/FormType.h"
#include "game/ui/LevelPassedForm.h"
#include "game/ui/RetryForm.h"
#include "game/ui/ScoreForm.h"
#include "game/ui/SettingButtonForm.h"

#include <algorithm>

namespace game {

void UISystem::OpenForm(int formType, OpenCallback onOpenComplete, std::any userData) {
    if (IsFormOpenedOrOpening(formType)) return;
    opening.push_back({formType, std::move(onOpenComplete), engine::Time::FrameCount(), std::move(userData)});
}

void UISystem::CloseForm(int formType) {
    for (auto it = opened.begin(); it != opened.end(); ++it)
        if ((*it)->FormTypeId() == formType) {
            opened.erase(it);
            if (auto* ev = Framework::Event()) ev->Fire(this, OnFormClosedEventArgs::Create(formType));
            return;
        }
}

bool UISystem::IsFormOpened(int formType) const {
    return GetForm(formType) != nullptr;
}

bool UISystem::IsFormOpenedOrOpening(int formType) const {
    return IsFormOpened(formType) ||
           std::any_of(opening.begin(), opening.end(),
                       [formType](const Opening& o) { return o.formType == formType; });
}

UIFormStandIn* UISystem::GetForm(int formType) const {
    for (auto& f : opened)
        if (f->FormTypeId() == formType) return f.get();
    return nullptr;
}

void UISystem::OnUpdate(float) {
    if (opening.empty() || !avaliable) return;
    uint64_t now = engine::Time::FrameCount();
    std::vector<Opening> due;
    for (auto it = opening.begin(); it != opening.end();) {
        if (it->frame < now) {
            due.push_back(std::move(*it));
            it = opening.erase(it);
        } else {
            ++it;
        }
    }
    for (Opening& o : due) {
        std::unique_ptr<UIFormStandIn> form;
        if (o.formType == FormType::LoadingForm)
            form = std::make_unique<LoadingForm>();
        else if (o.formType == FormType::MaskForm)
            form = std::make_unique<MaskForm>();
        else if (o.formType == FormType::ScoreForm)
            form = std::make_unique<ScoreForm>();
        else if (o.formType == FormType::SettingButtonForm)
            form = std::make_unique<SettingButtonForm>();
        else if (o.formType == FormType::RetryForm)
            form = std::make_unique<RetryForm>();
        else if (o.formType == FormType::LevelPassedForm)
            form = std::make_unique<LevelPassedForm>();
        else
            form = std::make_unique<UIFormStandIn>(o.formType);
        UIFormStandIn* raw = form.get();
        raw->OnOpen(o.userData);
        opened.push_back(std::move(form));
        if (o.onComplete) o.onComplete(raw);
        if (auto* ev = Framework::Event()) ev->Fire(this, OnFormOpenedEventArgs::Create(nullptr, o.formType));
    }
}

}  // namespace game
