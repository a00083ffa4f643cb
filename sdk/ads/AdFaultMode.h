// How the local ad network misbehaves on purpose (curlwood --ads MODE), so
// the game's retries, watchdog and after-focus handling meet real failures.
#pragma once

#include <string_view>

namespace sdk {

enum class AdFaultMode {
    Ok,           ///< loads succeed after a short delay, shows end normally
    NoFill,       ///< every load fails ("no fill")
    FailDisplay,  ///< loads succeed, every show fails to display
    NoCallback,   ///< the ad shows, then never reports hidden or the reward
    Slow,         ///< loads take seconds
};

/// "ok", "no-fill", "fail-display", "no-callback", "slow"; false for anything else.
bool ParseAdFaultMode(std::string_view text, AdFaultMode& out);
const char* AdFaultModeName(AdFaultMode mode);
/// The accepted names, for messages and --help: "ok|no-fill|...".
const char* AdFaultModeNames();

}  // namespace sdk
