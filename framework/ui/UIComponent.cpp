/*
 * Opens, updates and closes UI forms sorted into named groups. OpenUIForm only queues a request; a
 * later Update loads it, taking a closed instance from the group's pool or building a new one from
 * its template, and announces the result through an event. Closing puts the instance back into
 * that pool, and both opening and closing renumber the group. Requests and open forms refer to
 * their group by index, so groups may be appended but must not be removed or reordered while such
 * entries exist.
 */
#include "framework/ui/UIComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/template/TemplateAssets.h"
#include "framework/ui/FormOpenData.h"
#include "framework/ui/UIEventArgs.h"

#include <algorithm>

namespace framework {

namespace {
/// Bit of the UI layer: the UI camera would draw only objects on it, and there are none.
constexpr uint32_t kUiLayerMask = 1u << 5;
}  // namespace

UIComponent::UIComponent() {
    TemplateAssets::RegisterLoader();
}

void UIComponent::Awake() {
    FrameworkComponent::Awake();
    // Does nothing more when the camera already exists or the component has no game object to hang
    // it on.
    if (uiCamera || !gameObject()) return;
    // Disabled: the canvases are drawn over the frame by the UI pass, so a camera
    // pass of its own would only cost time. It is kept for its clip range, which
    // the game spreads the open forms over.
    engine::GameObject* go = engine::GameObject::Create("UI Camera", transform());
    auto* camera = go->AddComponent<engine::Camera>();
    camera->cullingMask = kUiLayerMask;
    camera->depth = 100;
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 1000.0f;
    camera->SetEnabled(false);
    uiCamera = camera;
}

engine::Camera* UIComponent::UICamera() const {
    return uiCamera.Get();
}

// Refuses an empty or already used name. Without a game object the group still works but has no
// root, and its forms are then created without a parent.
bool UIComponent::AddUIGroup(const std::string& groupName, int depth) {
    if (groupName.empty() || FindGroup(groupName) >= 0) return false;
    Group g;
    g.name = groupName;
    g.depth = depth;
    if (gameObject()) g.root = engine::GameObject::Create("UI Form Group - " + groupName, transform());
    groups.push_back(std::move(g));
    return true;
}

int UIComponent::UIGroupDepth(const std::string& groupName) const {
    int g = FindGroup(groupName);
    // An unknown group gives 0, the same answer as a real group of depth 0.
    return g < 0 ? 0 : groups[static_cast<size_t>(g)].depth;
}

int UIComponent::FindGroup(const std::string& name) const {
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].name == name) return static_cast<int>(i);
    return -1;
}

int UIComponent::FindOpened(int serialId) const {
    for (size_t i = 0; i < opened.size(); ++i)
        if (opened[i].serialId == serialId) return static_cast<int>(i);
    return -1;
}

int UIComponent::FindLoading(int serialId) const {
    for (size_t i = 0; i < loading.size(); ++i)
        if (loading[i].serialId == serialId) return static_cast<int>(i);
    return -1;
}

int UIComponent::OpenUIForm(const std::string& uiFormAssetName, const std::string& uiGroupName, int priority,
                            UserData userData) {
    // The serial is given out even when the group is unknown, so the caller can match the failure
    // notice to this call.
    int serialId = ++serial;
    int g = FindGroup(uiGroupName);
    if (g < 0) {
        // Still answered in a later frame, like any other failure.
        Fail(serialId, uiFormAssetName, uiGroupName, userData,
             "there is no form group '" + uiGroupName + "'");
        return serialId;
    }
    loading.push_back({serialId, uiFormAssetName, static_cast<size_t>(g), priority, std::move(userData),
                       engine::Time::FrameCount()});
    return serialId;
}

// Turns false as soon as Update takes the request into its batch, shortly before the form itself
// is open.
bool UIComponent::IsLoadingUIForm(int serialId) const {
    return FindLoading(serialId) >= 0;
}

bool UIComponent::HasUIForm(int serialId) const {
    return GetUIForm(serialId) != nullptr;
}

// Null as well when the form was destroyed from outside but its entry has not yet been removed by
// Update.
UIForm* UIComponent::GetUIForm(int serialId) const {
    int i = FindOpened(serialId);
    return i < 0 ? nullptr : opened[static_cast<size_t>(i)].instance.form.Get();
}

void UIComponent::CloseUIForm(int serialId, const UserData& userData) {
    int l = FindLoading(serialId);
    if (l >= 0) {
        // Cancelled: the request is dropped, so nothing is made or announced for it.
        loading.erase(loading.begin() + l);
        return;
    }
    int o = FindOpened(serialId);
    if (o < 0) {
        engine::Log::Error("Cannot close form {}: it is neither loading nor open", serialId);
        return;
    }
    Close(static_cast<size_t>(o), false, userData);
}

void UIComponent::CloseUIForm(UIForm* uiForm, const UserData& userData) {
    if (!uiForm) {
        engine::Log::Error("Cannot close a null form");
        return;
    }
    // Searches open forms alone, so an instance resting in a closed pool is reported as not open.
    for (size_t i = 0; i < opened.size(); ++i)
        if (opened[i].instance.form == uiForm) {
            Close(i, false, userData);
            return;
        }
    engine::Log::Error("Cannot close form '{}': it is not open", uiForm->UIFormAssetName());
}

void UIComponent::Close(size_t openedIndex, bool isShutdown, const UserData& userData) {
    // The entry leaves the list before OnClose runs. A hook that closes other forms therefore
    // cannot make the index stale, and cannot close this form a second time.
    Opened o = std::move(opened[openedIndex]);
    opened.erase(opened.begin() + static_cast<std::ptrdiff_t>(openedIndex));
    if (UIFormLogic* logic = o.instance.logic.Get()) {
        engine::detail::Guarded("Form OnClose", [&] { logic->OnClose(isShutdown, userData); });
        // Cleared after the hook; Update tests it, so a form closed in mid-frame gets no further
        // OnUpdate from the snapshot already taken.
        logic->available_ = false;
    }
    if (UIForm* form = o.instance.form.Get()) form->serialId_ = 0;
    if (engine::GameObject* go = o.instance.object.Get()) go->SetActive(false);
    // Pooled only while its object still exists. The logic has had its OnInit by now and will not
    // get it again on reuse.
    if (o.instance.object) groups[o.group].closed.push_back(std::move(o.instance));
    Restack(o.group);
}

// Numbers the open forms of one group from 0 in the order they stand in the opened list, so the
// latest opened has the highest number. With forms at 0, 1 and 2, closing the middle one moves the
// last from 2 to 1. The hook is called for every live form of the group that has its logic,
// including those whose number stayed the same.
void UIComponent::Restack(size_t group) {
    const int depth = groups[group].depth;
    int inGroup = 0;
    for (Opened& o : opened) {
        if (o.group != group) continue;
        UIForm* form = o.instance.form.Get();
        if (!form) continue;
        // Both depths are stored before SortingOrder() and the hook are called, so whatever these
        // read from the form is its new position.
        form->groupDepth_ = depth;
        form->depthInGroup_ = inGroup++;
        if (engine::Canvas* canvas = form->Canvas()) canvas->SetSortingOrder(form->SortingOrder());
        if (UIFormLogic* logic = o.instance.logic.Get())
            engine::detail::Guarded("Form OnDepthChanged",
                                    [&] { logic->OnDepthChanged(depth, form->DepthInUIGroup()); });
    }
}

int UIComponent::OpenCount(const std::string& groupName) const {
    int g = FindGroup(groupName);
    if (g < 0) return 0;
    return static_cast<int>(std::count_if(
        opened.begin(), opened.end(), [g](const Opened& o) { return o.group == static_cast<size_t>(g); }));
}

// Counts pool entries as they stand, including any whose object has been destroyed and which Load
// has not yet walked past.
int UIComponent::ClosedCount(const std::string& groupName) const {
    int g = FindGroup(groupName);
    return g < 0 ? 0 : static_cast<int>(groups[static_cast<size_t>(g)].closed.size());
}

void UIComponent::Update() {
    // Opens requested in earlier frames; their hooks may request more.
    if (!loading.empty()) {
        uint64_t frame = engine::Time::FrameCount();
        due.clear();
        for (auto it = loading.begin(); it != loading.end();) {
            // An open requested in frame 20 waits through that frame's Update and is loaded in
            // frame 21 at the earliest.
            if (it->frame < frame) {
                due.push_back(std::move(*it));
                it = loading.erase(it);
            } else {
                ++it;
            }
        }
        // Stable, so equal priorities keep the order of their requests: priorities 0, 5, 0 load as
        // 5, first 0, second 0. Since Load appends to the opened list, a higher priority within
        // the same batch and group ends up with a lower depth number.
        std::stable_sort(due.begin(), due.end(),
                         [](const Loading& a, const Loading& b) { return a.priority > b.priority; });
        for (Loading& r : due) Load(r);
        due.clear();
    }

    // Open forms. A snapshot, since hooks may open and close forms.
    updating.clear();
    for (auto it = opened.begin(); it != opened.end();) {
        if (!it->instance.object || !it->instance.logic) {
            it = opened.erase(it);  // destroyed behind the manager's back
            continue;
        }
        // Forms loaded just above are already in the list, so they get their first OnUpdate in the
        // same frame as their OnOpen.
        updating.push_back(it->instance.logic);
        ++it;
    }
    float dt = engine::Time::DeltaTime();
    float real = engine::Time::UnscaledDeltaTime();
    for (auto& ref : updating) {
        UIFormLogic* logic = ref.Get();
        if (!logic || !logic->Available()) continue;  // closed by an earlier update this frame
        engine::detail::Guarded("Form OnUpdate", [&] { logic->OnUpdate(dt, real); });
    }
    updating.clear();
}

// Builds a new instance for a request, still inactive; Load activates it later. On failure `error`
// is set and nothing is left behind, since an object without form logic on its root is destroyed
// again.
bool UIComponent::Instantiate(const Loading& request, Instance& out, std::string& error) {
    std::string file;
    engine::Transform* parent =
        groups[request.group].root ? groups[request.group].root->transform() : nullptr;
    engine::GameObject* go =
        TemplateAssets::InstantiateSingleRoot(request.assetName, parent, "a form", file, error);
    if (!go) return false;
    auto* logic = go->GetComponent<UIFormLogic>();
    if (!logic) {
        error = file + ": $: the root object carries no form logic";
        engine::Object::Destroy(go);
        return false;
    }
    auto* canvas = go->GetComponent<engine::Canvas>();
    // A canvas that the template brings along is kept with its settings; one is added only when
    // the root has none.
    if (!canvas) canvas = go->AddComponent<engine::Canvas>();
    canvas->worldCamera = engine::Ref<engine::Component>(uiCamera.Get());
    auto* form = go->AddComponent<UIForm>();
    // The form is filled in before OnInit runs, so the hook can rely on its names, group depth,
    // logic and canvas. The serial is not among them: Load assigns it after this method returns.
    form->assetName_ = request.assetName;
    form->groupName_ = groups[request.group].name;
    form->groupDepth_ = groups[request.group].depth;
    form->logic_ = logic;
    form->canvas_ = canvas;
    out = {go, form, logic, request.assetName};
    // Runs once per instance, not once per opening: a form opened, closed and opened again from
    // the pool gets one OnInit and two OnOpen calls. Setup that depends on the user data of a
    // particular opening belongs in OnOpen.
    engine::detail::Guarded("Form OnInit", [&] { logic->OnInit(request.userData); });
    return true;
}

// Shared by the unknown group case in OpenUIForm and by failed loads, so both are logged and
// announced with the same fields.
void UIComponent::Fail(int serialId, const std::string& assetName, const std::string& groupName,
                       const UserData& userData, const std::string& error) {
    engine::Log::Error("Cannot open form '{}' into group '{}': {}", assetName, groupName, error);
    auto* e = ReferencePool::Acquire<OpenUIFormFailureEventArgs>();
    e->serialId = serialId;
    e->uiFormAssetName = assetName;
    e->uiGroupName = groupName;
    e->errorMessage = error;
    e->userData = userData;
    EventComponent::FireNotice(e);
}

// Destroys the pooled instances of one asset in all groups, so the next opening builds from the
// template again. Open forms are untouched and still go to the pool when closed.
void UIComponent::DropClosed(const std::string& assetName) {
    for (Group& group : groups)
        std::erase_if(group.closed, [&assetName](Instance& i) {
            if (i.assetName != assetName) return false;
            if (i.object) engine::Object::Destroy(i.object.Get());
            return true;
        });
}

void UIComponent::Load(Loading& request) {
    Group& group = groups[request.group];
    Instance instance;
    // A closed instance of the same asset is opened again before a new one is made.
    for (auto it = group.closed.begin(); it != group.closed.end();) {
        // Entries whose object, logic or form has been destroyed are dropped on the way, so a
        // match found below is complete.
        if (!it->object || !it->logic || !it->form) {
            it = group.closed.erase(it);
            continue;
        }
        if (it->assetName == request.assetName) {
            instance = std::move(*it);
            group.closed.erase(it);
            break;
        }
        ++it;
    }
    // Still empty when the pool held no match.
    if (!instance.object) {
        std::string error;
        if (!Instantiate(request, instance, error)) {
            Fail(request.serialId, request.assetName, group.name, request.userData, error);
            return;
        }
    }
    // From here the order matters. The serial and the list entry come first, so GetUIForm finds
    // the form from inside its hooks; then it gets its depth, is activated, is marked available,
    // and last receives OnOpen. OnDepthChanged therefore reaches a form before its OnOpen, while a
    // new or pooled object is still inactive.
    instance.form->serialId_ = request.serialId;
    opened.push_back({request.serialId, request.group, instance});
    Restack(request.group);
    instance.object->SetActive(true);
    if (UIFormLogic* logic = instance.logic.Get()) {
        logic->available_ = true;
        engine::detail::Guarded("Form OnOpen",
                                [&] { logic->OnOpen(FormOpenData::Unwrap(request.userData)); });
    }
    auto* e = ReferencePool::Acquire<OpenUIFormSuccessEventArgs>();
    e->uiForm = instance.form;
    e->serialId = request.serialId;
    // Moved, not copied, as this is the last use of the request; it has to come after OnOpen,
    // which reads the same data.
    e->userData = std::move(request.userData);
    EventComponent::FireNotice(e);
}

void UIComponent::OnDestroy() {
    // Only the records are dropped here: no OnClose runs and no notice is sent for requests still
    // waiting. The lists that hold group indexes go before the groups they point into.
    opened.clear();
    loading.clear();
    groups.clear();
    FrameworkComponent::OnDestroy();
}

}  // namespace framework
