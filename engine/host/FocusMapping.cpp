/*
 * Turns each window change into focus and pause calls on Application, dropping held fingers first
 * when focus goes.
 */
#include "engine/host/FocusMapping.h"

#include "engine/app/Application.h"
#include "engine/platform/FingerMapping.h"

namespace engine {

void FocusMapping::Apply(WindowChange change, bool windowHasFocus, FingerMapping* fingers) {
    switch (change) {
        case WindowChange::FocusGained:
            Application::SetFocus(true);
            break;
        case WindowChange::FocusLost:
            if (fingers) fingers->CancelAll();
            Application::SetFocus(false);
            break;
        case WindowChange::Minimized:
            if (fingers) fingers->CancelAll();
            Application::SetFocus(false);
            Application::SetPaused(true);
            break;
        case WindowChange::Restored:
            // Pause is lifted before focus is given. Without window focus the focus state is left
            // as it was, for a later FocusGained to set.
            Application::SetPaused(false);
            if (windowHasFocus) Application::SetFocus(true);
            break;
    }
}

}  // namespace engine
