// Program-wide framework switches.
#pragma once

#include "framework/core/FrameworkComponent.h"

namespace framework {

class BaseComponent : public FrameworkComponent {
public:
    /// Assets are read straight from their source folder, with no prepared
    /// resource package to initialise first (and the save file in plain text).
    bool EditorResourceMode() const { return editorResourceMode_; }
    void SetEditorResourceMode(bool on) { editorResourceMode_ = on; }

private:
    bool editorResourceMode_ = false;
};

}  // namespace framework
