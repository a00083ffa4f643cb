// The behaviour a form template carries on its root object: what the form
// does. The form manager calls its hooks as it creates, opens, updates and
// closes the form; the game derives each of its forms from it.
//
// A form instance outlives its closing: the manager keeps it and opens the
// same instance again later, so OnInit runs once per instance and OnOpen
// must reset whatever the form relies on. The manager activates the form's
// object before OnOpen and deactivates it after OnClose; the hooks need not.
#pragma once

#include "engine/core/Component.h"

#include <any>

namespace framework {

class UIForm;
using UserData = std::any;

class UIFormLogic : public engine::Behaviour {
public:
    /// The form manager's record of this form (on the same object), or null outside the manager.
    UIForm* GetUIForm() const;
    /// True from the start of OnOpen to the end of OnClose.
    bool Available() const { return available_; }
    engine::Transform* CachedTransform() const { return transform(); }

    /// Once per instance, when it is first created. Gets the open request's user data as given.
    virtual void OnInit(const UserData& /*userData*/) {}
    /// Every open. Gets the caller's open data (see FormOpenData).
    virtual void OnOpen(const UserData& /*userData*/) {}
    /// Every close; `isShutdown` when the manager itself goes away.
    virtual void OnClose(bool /*isShutdown*/, const UserData& /*userData*/) {}
    /// Every frame while open; seconds of scaled and real time.
    virtual void OnUpdate(float /*elapseSeconds*/, float /*realElapseSeconds*/) {}
    /// After the manager re-stacks the form's group.
    virtual void OnDepthChanged(int /*uiGroupDepth*/, int /*depthInUIGroup*/) {}

private:
    friend class UIComponent;
    bool available_ = false;
};

}  // namespace framework
