// The UI form manager. Forms are template instances opened into named form
// groups; each open gets a serial id and is answered in a later frame with a
// success or failure notice through the main event pool, carrying the
// caller's user data.
//
// Life of an instance: created from its template (roots inactive, two-pass
// instantiation) → OnInit once → OnOpen on every open → OnUpdate every frame
// while open → OnClose on close, after which it waits in its group's closed
// list and the next open of the same asset into that group reuses it.
// Closing a serial id that is still loading cancels it: nothing opens and no
// notice is sent.
//
// Stacking: a group has a depth; whenever a form of a group opens or closes,
// the group is re-stacked in opening order and every form in it gets sorting
// order = group depth x 100 + its depth within the group, which its root
// canvas takes too. So a form of a deeper group draws above, and takes
// touches before, every form of a shallower one. Every form canvas is given
// the manager's UI camera (a camera object under this component that draws
// nothing of the 3D world: the canvases are drawn over everything).
#pragma once

#include "engine/core/GameObject.h"
#include "framework/core/FrameworkComponent.h"
#include "framework/ui/UIForm.h"
#include "framework/ui/UIFormLogic.h"

#include <string>
#include <vector>

namespace engine {
class Camera;
}

namespace framework {

class UIComponent : public FrameworkComponent {
public:
    UIComponent();

    /// False (and nothing changes) when the name is empty or the group exists.
    bool AddUIGroup(const std::string& groupName, int depth);
    /// The group's depth; 0 when there is no such group.
    int UIGroupDepth(const std::string& groupName) const;

    /// Opens a form of `uiFormAssetName` into the group and answers in a later frame.
    /// `priority` orders requests of the same frame (higher first). Returns the serial id.
    int OpenUIForm(const std::string& uiFormAssetName, const std::string& uiGroupName, int priority = 0,
                   UserData userData = {});
    bool IsLoadingUIForm(int serialId) const;
    bool HasUIForm(int serialId) const;
    UIForm* GetUIForm(int serialId) const;

    /// An open form is closed (and kept for reuse); a loading one is cancelled;
    /// anything else is refused with an error.
    void CloseUIForm(int serialId, const UserData& userData = {});
    void CloseUIForm(UIForm* uiForm, const UserData& userData = {});
    /// Destroys the closed forms made from `assetName` (its template changed):
    /// the next open makes a new one. Open ones are left alone.
    void DropClosed(const std::string& assetName);

    /// The camera the form canvases are given; its far clip plane bounds their plane distances.
    engine::Camera* UICamera() const;

    // Introspection for tests and tools.
    int OpenCount(const std::string& groupName) const;
    int ClosedCount(const std::string& groupName) const;
    int LoadingCount() const { return static_cast<int>(loading.size()); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Instance {
        engine::Ref<engine::GameObject> object;
        engine::Ref<UIForm> form;
        engine::Ref<UIFormLogic> logic;
        std::string assetName;
    };
    struct Group {
        std::string name;
        int depth = 0;
        engine::Ref<engine::GameObject> root;
        std::vector<Instance> closed;
    };
    struct Opened {
        int serialId;
        size_t group;
        Instance instance;
    };
    struct Loading {
        int serialId;
        std::string assetName;
        size_t group;
        int priority;
        UserData userData;
        uint64_t frame;
    };

    int FindGroup(const std::string& name) const;
    int FindOpened(int serialId) const;
    int FindLoading(int serialId) const;
    void Load(Loading& request);
    bool Instantiate(const Loading& request, Instance& out, std::string& error);
    void Fail(int serialId, const std::string& assetName, const std::string& groupName,
              const UserData& userData, const std::string& error);
    void Close(size_t openedIndex, bool isShutdown, const UserData& userData);
    void Restack(size_t group);

    int serial = 0;
    std::vector<Group> groups;
    std::vector<Opened> opened;  ///< in opening order
    std::vector<Loading> loading;
    std::vector<Loading> due;                        ///< reused each frame
    std::vector<engine::Ref<UIFormLogic>> updating;  ///< reused each frame
    engine::Ref<engine::Camera> uiCamera;
};

}  // namespace framework
