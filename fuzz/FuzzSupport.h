// Shared by the fuzz harnesses: a check that stops the run with a message
// (a finding), and a log capture so millions of inputs print nothing.
#pragma once

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace curlwood::fuzz {

/// A broken promise of the reader under test is a finding, like a crash.
inline void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline std::string_view Bytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Holds what one input logs, dropped with it.
using QuietLog = engine::LogCapture;

}  // namespace curlwood::fuzz
