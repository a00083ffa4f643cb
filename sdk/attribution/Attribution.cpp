/*
 * Keeps a bare pointer to the service last made current, which only that service's own release or
 * destruction clears.
 */
#include "sdk/attribution/Attribution.h"

namespace sdk {

namespace {
Attribution* current = nullptr;
}

Attribution::~Attribution() {
    ReleaseCurrent();
}

Attribution* Attribution::Instance() {
    return current;
}

void Attribution::MakeCurrent() {
    current = this;
}

void Attribution::ReleaseCurrent() {
    if (current == this) current = nullptr;
}

}  // namespace sdk
