// Command-line options of the curlwood program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool help = false;
    bool headless = false;
    int frames = 0;        ///< 0 = until the window closes
    float fixedDt = 0.0f;  ///< 0 = real time
    uint32_t seed = 1;
    std::string dataDir;    ///< empty = the platform's data folder
    std::string assetsDir;  ///< empty = the built-in asset root
    bool editorMode = false;
    bool traceEvents = false;
    std::string screenshot;
    std::vector<std::string> shotsOn;  ///< --shot-on: "Event[+frames]" moments to picture
    std::string shotDir = ".";  ///< PNG written after the last frame
    std::string demo;        ///< non-empty: run a viewer scene instead of the game
    bool stats = false;
    bool fullscreen = false;
    int windowWidth = 540;  ///< window units; the game keeps 9:16 inside, bars around it
    int windowHeight = 960;
    bool vsync = true;  ///< false: --no-vsync, frames as fast as they draw (to measure)
    bool autoplay = false;
    bool autoplayRhythm = false;  ///< the old clockwork bot instead of the one that plays to win
    bool auditView = false;       ///< the level's streaming checked against the camera's view
    bool auditThrows = false;     ///< thrown rolls checked against the shovel's way
    bool autoplayTrace = false;   ///< the bot prints what it decides and why
    bool autoplayBreak = false;   ///< the bot holds on into walls and blocks
    bool autoplayRevive = false;  ///< the bot takes the retry form's rewarded revive when offered
    std::string ads = "ok";       ///< fault mode of the local ad network
    bool traceReports = false;
    bool testScene = false;    ///< enter the test procedure instead of the game
    int level = 0;             ///< > 0: play this level instead of the saved one
    std::string summary;       ///< JSON summary of the run written here at exit
    bool untilResult = false;  ///< exit once the level is passed or failed
    bool quickExit = false;    ///< a headless run ends without tearing the scene down
    std::string record;        ///< write the run's inputs to this replay file
    std::string replay;        ///< play this replay file instead of a player
    bool digest = false;       ///< print "digest <hex>" of the game state at exit
    /// Options given on the command line, for the checks that need to know (--fixed-dt with --record).
    bool fixedDtGiven = false;
    bool seedGiven = false;
    bool adsGiven = false;
    bool traceSound = false;
    bool noEffects = false;  ///< no screen effects (shakes, flashes, flying coins); play is the same
    bool mute = false;  ///< no sound this session; the saved switch is left alone
    std::vector<std::string> sets;  ///< --set FILE:JSON.PATH=VALUE, in order
    bool watch = false;             ///< read content files again when they change
};

/// Parses argv; on a bad argument returns nothing and fills `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
/// The --help text.
std::string UsageText();

}  // namespace app
