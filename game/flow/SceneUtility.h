// Front door to scene loading through SceneSystem (pending systems count).
#pragma once

#include <functional>
#include <string>

namespace game {

class SceneUtility {
public:
    /// Does nothing when no scene system is registered.
    static void LoadScene(const std::string& sceneName, std::function<void()> onComplete);
};

}  // namespace game
