// The start-up scene: the framework's root object with the framework
// components, the system registry and the game's Framework accessor. The
// program builds it before the first frame; tests build it the same way.
#pragma once

#include "sdk/ads/LocalAdNetwork.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
}
namespace framework {
class ProcedureComponent;
}

namespace game {

class ContentOverrides;

struct StartupOptions {
    bool editorResourceMode = false;
    /// Folder that "Assets/" maps onto; empty keeps the built-in one.
    std::string assetRoot;
    /// Fields of content files changed for this run (--set); null: none.
    std::shared_ptr<const ContentOverrides> overrides;
    /// Print "event <Name>" for every delivered game event.
    bool traceEvents = false;
    /// Registers the procedures and the entrance; none leaves the machine idle.
    std::function<void(framework::ProcedureComponent&)> configureProcedures;

    /// The local ad network and attribution service, and the game's components
    /// that talk to them. They keep files in the data folder, so tests that do
    /// not set one of their own leave them off.
    bool services = false;
    sdk::LocalAdNetworkConfig ads;
    /// Print "report <Name> <values as JSON>" for every reported event.
    bool traceReports = false;
    /// The sound component, which plays the game's effects through the
    /// engine's audio module (silent without one).
    bool sound = false;
    /// Print "sound <Effect>" for every effect started.
    bool traceSound = false;
    /// The sounds are made as the sound component starts; off, the caller
    /// makes them later (SoundBank::Shared) or the first effect does.
    bool soundBankAtStart = true;
    /// The screen effects (shakes, flashes, flying coins, confetti). They
    /// draw only, so a run plays out the same without them.
    bool effects = true;
};

/// Builds the start-up scene's objects (they survive scene changes) and
/// returns the framework root.
engine::GameObject* BuildStartupScene(const StartupOptions& options);

/// The game's procedures with the launch procedure as the entrance.
void ConfigureGameProcedures(framework::ProcedureComponent& procedure);
/// The same, playing `level` instead of the saved one (nothing is written
/// until a level is passed).
std::function<void(framework::ProcedureComponent&)> GameProceduresAtLevel(int level);
/// The test procedure alone as the entrance: the shovel on a fixed stretch of
/// test segments, without forms, settings or saved game.
void ConfigureTestProcedures(framework::ProcedureComponent& procedure);

}  // namespace game
