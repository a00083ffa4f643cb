/*
 * Looks the scene system up on each call; when there is none, onComplete is never called.
 */
#include "game/flow/SceneUtility.h"

#include "game/core/SystemEntry.h"
#include "game/entities/SceneSystem.h"

namespace game {

void SceneUtility::LoadScene(const std::string& sceneName, std::function<void()> onComplete) {
    if (auto* s = SystemEntry::GetSystem<SceneSystem>(SystemID::SceneSystem))
        s->LoadScene(sceneName, std::move(onComplete));
}

}  // namespace game
