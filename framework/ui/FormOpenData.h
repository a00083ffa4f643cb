// A wrapper a caller may pass as a form's open user data when it needs to
// carry bookkeeping of its own through the load (the game's UI system does).
// The form's OnInit sees the wrapper; its OnOpen sees only what the wrapper
// says the form itself should get. Pass it as `UserData(static_cast<FormOpenData*>(p))`.
#pragma once

#include <any>

namespace framework {

class FormOpenData {
public:
    virtual ~FormOpenData() = default;
    /// What the form's open hook receives.
    virtual const std::any& FormUserData() const = 0;

    /// The user data an open hook gets for `userData`: unwrapped when it holds a FormOpenData.
    static const std::any& Unwrap(const std::any& userData) {
        if (auto* p = std::any_cast<FormOpenData*>(&userData); p && *p) return (*p)->FormUserData();
        return userData;
    }
};

}  // namespace framework
