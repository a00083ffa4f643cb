/*
 * Opens, tracks and closes forms by form type on top of the asynchronous form manager. OpenForm
 * marks the type as opening and sends a pooled record along with the request; the success or
 * failure event brings the record back, clears the mark and releases the record. A successful form
 * moves into the opened dictionary, and each change there recomputes the canvas distances. A type
 * is thus absent, opening or opened, and CloseForm acts only on the last.
 */
#include "game/ui/UISystem.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIEventArgs.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/core/AssetPathUtility.h"
#include "game/ui/UIConfig.h"

#include <algorithm>
#include <string>

namespace game {

namespace {
/// Forms load before entities asked for in the same frame: the start-up waits on them.
constexpr int kFormLoadPriority = 2;

// std::any_cast matches the exact stored type, so this finds only a FormOpenData pointer, which is
// why OpenForm casts the record to that base before wrapping it. Null means the request came from
// someone else.
UISystem::OpenUIData* RecordOf(const std::any& userData) {
    auto* p = std::any_cast<framework::FormOpenData*>(&userData);
    return p ? dynamic_cast<UISystem::OpenUIData*>(*p) : nullptr;
}
}  // namespace

// The record comes from the pool and belongs to the request until one of the two result handlers
// releases it. `onFailure` is not set here; a caller that wants it assigns it on the returned
// record.
UISystem::OpenUIData* UISystem::OpenUIData::Create(int formType, OpenCallback onComplete,
                                                   std::any openUserData) {
    auto* r = framework::ReferencePool::Acquire<OpenUIData>();
    r->formType = formType;
    r->onComplete = std::move(onComplete);
    r->openUserData = std::move(openUserData);
    return r;
}

// Resets all fields, so a reused record holds no callback or user data of an earlier request.
void UISystem::OpenUIData::Clear() {
    openUserData.reset();
    formType = -1;
    onComplete = nullptr;
    onFailure = nullptr;
}

UISystem::UISystem() {
    avaliable = true;
    if (auto* ev = Framework::Event()) {
        subscriptions = {
            ev->Subscribe<&UISystem::OnOpenUIFormSuccess>(this),
            ev->Subscribe<&UISystem::OnOpenUIFormFailure>(this),
        };
    }
}

void UISystem::OnRemove() {
    SystemBase::OnRemove();
    subscriptions = {};
}

void UISystem::OpenForm(int formType, OpenCallback onOpenComplete, std::any userData) {
    // A repeated request is dropped whole: its callback is not called and its user data goes
    // nowhere.
    if (IsFormOpenedOrOpening(formType)) return;
    std::string assetName;
    int depth = 0;
    if (!UIConfig::GetUiAssetNameAndDepth(formType, assetName, depth)) {
        engine::Log::Error("无法打开UI: {}", formType);
        return;
    }
    auto* manager = Framework::UI();
    if (!manager) {
        engine::Log::Error("UISystem: no form manager; form {} is not opened", formType);
        return;
    }
    // Marked before the manager is called: if the result arrived inside that call, a later insert
    // would leave the type marked as opening for good, and it could be neither opened nor closed.
    openingFormTypeSet.insert(formType);
    OpenUIData* record = OpenUIData::Create(formType, std::move(onOpenComplete), std::move(userData));
    manager->OpenUIForm(AssetPathUtility::GetFormAssetPath(assetName), std::to_string(depth),
                        kFormLoadPriority, std::any(static_cast<framework::FormOpenData*>(record)));
}

void UISystem::OnOpenUIFormSuccess(void*, const framework::OpenUIFormSuccessEventArgs& args) {
    OpenUIData* record = RecordOf(args.userData);
    if (!record) return;  // another caller of the form manager
    const int formType = record->formType;
    openingFormTypeSet.erase(formType);
    framework::UIForm* form = args.uiForm.Get();
    if (!form || !avaliable) {
        // Removed meanwhile, or the form went away before the notice: nothing to keep.
        if (form && Framework::UI()) Framework::UI()->CloseUIForm(form);
        framework::ReferencePool::Release(record);
        return;
    }
    // The mark is gone and the form is stored before the callback runs, so the callback may
    // already use GetForm or CloseForm on this type.
    openedUiFormDic[formType] = form;
    SortOpenedFormZPosition();
    framework::UIFormLogic* logic = form->Logic();
    if (record->onComplete) record->onComplete(logic);
    if (auto* ev = Framework::Event()) ev->Fire(this, OnFormOpenedEventArgs::Create(logic, formType));
    // Released last, because the callback that has just run is stored in the record.
    framework::ReferencePool::Release(record);
}

void UISystem::OnOpenUIFormFailure(void*, const framework::OpenUIFormFailureEventArgs& args) {
    OpenUIData* record = RecordOf(args.userData);
    if (!record) return;
    openingFormTypeSet.erase(record->formType);
    if (record->onFailure) record->onFailure();
    framework::ReferencePool::Release(record);
}

void UISystem::CloseForm(int formType) {
    if (openingFormTypeSet.count(formType)) {
        engine::Log::Error("正在打开的界面无法关闭 form type {}, 可以在打开界面回调中关闭界面", formType);
        return;
    }
    auto it = openedUiFormDic.find(formType);
    if (it == openedUiFormDic.end()) return;
    framework::UIForm* form = it->second.Get();
    // Erased before the manager closes the form, so code that runs during the closing already sees
    // the type as not opened. An entry whose form has gone is removed the same way, and the closed
    // event is still fired.
    openedUiFormDic.erase(it);
    if (auto* manager = Framework::UI(); manager && form) manager->CloseUIForm(form);
    SortOpenedFormZPosition();
    if (auto* ev = Framework::Event()) ev->Fire(this, OnFormClosedEventArgs::Create(formType));
}

bool UISystem::IsFormOpened(int formType) const {
    auto it = openedUiFormDic.find(formType);
    // An entry alone is not enough: its handle turns empty when the form goes away by another
    // path, and the type then counts as closed and can be opened again.
    return it != openedUiFormDic.end() && it->second;
}

bool UISystem::IsFormOpenedOrOpening(int formType) const {
    return IsFormOpened(formType) || openingFormTypeSet.count(formType) > 0;
}

framework::UIFormLogic* UISystem::GetForm(int formType) const {
    auto it = openedUiFormDic.find(formType);
    framework::UIForm* form = it == openedUiFormDic.end() ? nullptr : it->second.Get();
    return form ? form->Logic() : nullptr;
}

// Spreads the open forms evenly in depth, with a higher sorting order nearer to the camera. With a
// far plane of 1000 and four forms the distances are 1000, 750, 500 and 250; the nearest stays at
// far / n and so never reaches 0. All are recomputed whenever a form comes or goes, since the step
// depends on the count.
void UISystem::SortOpenedFormZPosition() {
    cacheFormList.clear();
    for (const auto& [type, form] : openedUiFormDic)
        if (form) cacheFormList.push_back(form.Get());
    if (cacheFormList.empty()) return;
    // Stable, so forms of equal sorting order keep the order in which the dictionary lists them.
    std::stable_sort(cacheFormList.begin(), cacheFormList.end(),
                     [](const framework::UIForm* a, const framework::UIForm* b) {
                         return a->SortingOrder() < b->SortingOrder();
                     });
    engine::Camera* camera = Framework::UI() ? Framework::UI()->UICamera() : nullptr;
    const float far = camera ? camera->farClipPlane : 1000.0f;
    const float n = static_cast<float>(cacheFormList.size());
    for (size_t i = 0; i < cacheFormList.size(); ++i)
        if (engine::Canvas* canvas = cacheFormList[i]->Canvas())
            canvas->SetPlaneDistance(far - (far / n) * static_cast<float>(i));
}

}  // namespace game
