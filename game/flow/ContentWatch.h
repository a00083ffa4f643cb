// Content read again when its files are saved (curlwood --watch): settings,
// entity and form templates, segment templates and the level table. A setting
// that is read as the game goes (the shovel's, the camera's, the game's)
// takes effect at once; anything else restarts the current level from the
// run's seed once the game is playable. A bad edit never stops the game: the
// file's reader's message goes to the log and onto the screen, the last good
// content stays in use, and the next good save takes over.
//
// It is a behaviour that lives across scenes; every frame it takes the file
// changes queued since the last (never waiting) and acts on each file once
// its changes have been quiet for kQuietFrames.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/FileWatcher.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class ContentWatch : public engine::Behaviour {
public:
    /// Frames a file must stay unchanged before it is read (about 0.17 s at 60 frames a second).
    static constexpr uint64_t kQuietFrames = 10;

    /// Starts watching the Game folder of `assetRoot` (the folder "Assets/"
    /// stands for); false with `error`. A level restarts from `seed`.
    bool Begin(uint32_t seed, const std::string& assetRoot, std::string& error);
    /// What Update does each frame: takes the queued changes and reloads the settled files.
    void Poll();
    void Update() override { Poll(); }
    void OnDestroy() override;

    /// The message on screen about the last bad edit; empty when none is shown.
    std::string ShownProblem() const;
    int Reloads() const { return reloads; }
    bool RestartPending() const { return restartPending; }

private:
    void Reload(const std::string& file);
    void Problem(const std::string& assetPath, const std::string& message);
    void ClearProblem(const std::string& assetPath);
    void ShowProblems();
    void TakeSnapshot();

    std::unique_ptr<engine::FileWatcher> watcher;
    std::string root;  ///< the folder "Assets/" stands for
    uint32_t seed = 1;
    bool restartPending = false;
    bool snapshotTaken = false;
    int reloads = 0;
    std::unordered_map<std::string, std::string> problems;  ///< asset path -> reader's message
    std::unordered_map<std::string, std::string> lastGood;  ///< asset path -> bytes last taken
    engine::Ref<engine::GameObject> banner;
    engine::Ref<engine::Text> bannerText;
};

}  // namespace game
