// Ids of the framework's own notices in the main event pool. They sit far
// above the game's event ids so the two never meet.
#pragma once

namespace framework {

struct FrameworkEventID {
    static constexpr int LoadSceneSuccess = 1001;
    static constexpr int LoadSceneFailure = 1002;
    static constexpr int LoadSceneUpdate = 1003;
    static constexpr int ShowEntitySuccess = 1101;
    static constexpr int ShowEntityFailure = 1102;
    static constexpr int OpenUIFormSuccess = 1201;
    static constexpr int OpenUIFormFailure = 1202;
};

}  // namespace framework
