/*
 * Holds the one current-service pointer; a release clears it only for its holder, so destroying a
 * replaced service leaves the newer one current.
 */
#include "sdk/ads/AdMediation.h"

namespace sdk {

namespace {
AdMediation* current = nullptr;
}

AdMediation::~AdMediation() {
    ReleaseCurrent();
}

AdMediation* AdMediation::Instance() {
    return current;
}

void AdMediation::MakeCurrent() {
    current = this;
}

void AdMediation::ReleaseCurrent() {
    if (current == this) current = nullptr;
}

}  // namespace sdk
