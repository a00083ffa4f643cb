/*
 * Translates fault modes to and from their text names through one small table searched in order,
 * so that parsing and naming agree.
 */
#include "sdk/ads/AdFaultMode.h"

namespace sdk {

namespace {
struct Named {
    AdFaultMode mode;
    const char* name;
};
constexpr Named kModes[] = {
    {AdFaultMode::Ok, "ok"},
    {AdFaultMode::NoFill, "no-fill"},
    {AdFaultMode::FailDisplay, "fail-display"},
    {AdFaultMode::NoCallback, "no-callback"},
    {AdFaultMode::Slow, "slow"},
};
}  // namespace

bool ParseAdFaultMode(std::string_view text, AdFaultMode& out) {
    for (const Named& m : kModes)
        if (text == m.name) {
            out = m.mode;
            return true;
        }
    // out is left untouched here, so a default set by the caller survives an unknown name.
    return false;
}

const char* AdFaultModeName(AdFaultMode mode) {
    for (const Named& m : kModes)
        if (m.mode == mode) return m.name;
    return "?";
}

const char* AdFaultModeNames() {
    // Written out separately from kModes: a new mode has to be added in both.
    return "ok|no-fill|fail-display|no-callback|slow";
}

}  // namespace sdk
