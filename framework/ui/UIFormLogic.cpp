/*
 * Looks the form's record up on its own object at each call, caching nothing.
 */
#include "framework/ui/UIFormLogic.h"

#include "engine/core/GameObject.h"
#include "framework/ui/UIForm.h"

namespace framework {

UIForm* UIFormLogic::GetUIForm() const {
    return gameObject() ? gameObject()->GetComponent<UIForm>() : nullptr;
}

}  // namespace framework
