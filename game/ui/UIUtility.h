// Front door to the UI system: finds UISystem in the registry on every call
// and does nothing (or answers false / null) when there is none. Also the
// mask form's black mask and touch block, pointer-event listeners on UI
// objects, the UI camera and world-to-layout positions.
#pragma once

#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"
#include "game/ui/UISystem.h"

#include <any>
#include <functional>
#include <string>
#include <type_traits>

namespace engine {
class Camera;
class GameObject;
class Graphic;
}  // namespace engine

namespace game {

class UIUtility {
public:
    using OpenCallback = UISystem::OpenCallback;
    using EventCallback = std::function<void(engine::BaseEventData&)>;

    /// The layout's reference resolution in pixels, width by height (portrait).
    static inline const engine::Vector2 ReferenceResolution{1080, 1920};

    static void OpenForm(int formType);
    static void OpenForm(int formType, OpenCallback onComplete);
    static void OpenForm(int formType, OpenCallback onComplete, std::any openData);
    /// Open data of any other kind than a callback; it reaches the form's open hook unchanged.
    template <typename T>
    requires(!std::is_convertible_v<T, OpenCallback>) static void OpenForm(int formType, T&& openData) {
        OpenForm(formType, OpenCallback{}, std::any(std::forward<T>(openData)));
    }

    static void CloseForm(int formType);
    static framework::UIFormLogic* GetForm(int formType);
    template <typename T>
    static T* GetForm(int formType) {
        return dynamic_cast<T*>(GetForm(formType));
    }
    static bool IsFormOpened(int formType);
    static bool IsFormOpenedOrOpening(int formType);

    /// Covers the screen, fading in over `duration` seconds, when the mask form is open.
    static void ShowBlackMask(float duration);
    static void HideBlackMask(float duration);
    /// Turns the mask form's touch block on or off (nothing when the mask form is not open).
    static void EnableUIBlock(bool isEnable);
    /// True while the mask form's touch block is on.
    static bool IsUIBlockEnabled();

    /// Appends a listener for `eventType` to the UI object's pointer-event trigger (added when missing).
    static void AddEventListener(engine::GameObject* targetUiObject, engine::EventTriggerType eventType,
                                 EventCallback callback);
    /// The same through a PropagateEventTrigger, which passes kinds it has no listener for upwards.
    static void AddPropagateEventListener(engine::GameObject* targetUiObject,
                                          engine::EventTriggerType eventType, EventCallback callback);
    /// Drops every entry of the UI object's pointer-event trigger, if it has one.
    static void RemoveAllEventListener(engine::GameObject* targetUiObject);

    /// The form manager's UI camera, or null.
    static engine::Camera* GetUICamera();
    /// Where `worldPosition` seen by `camera` lies in reference-layout pixels (bottom-left origin).
    static engine::Vector2 GetUIPositionFromWorldPosition(engine::Vector3 worldPosition,
                                                          engine::Camera* camera);

    /// Kept for forms that may grey a graphic out; no form of the game does yet.
    static void GrayUI(engine::Graphic* uiGraphic, bool isGray);
    /// Kept for a pop-up tip; the game shows none yet.
    static void ShowPopUpTip(const std::string& tip);
};

}  // namespace game
