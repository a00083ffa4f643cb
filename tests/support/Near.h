// Vector comparison with a readable failure message.
#pragma once

#include "engine/core/Math.h"

#include <gtest/gtest.h>

namespace curlwood::test {

// Passes when the straight-line distance is at most tol, so one tolerance covers the three axes
// together. A NaN component fails, since NaN <= tol is false.
inline ::testing::AssertionResult Near(engine::Vector3 a, engine::Vector3 b, float tol = 1e-4f) {
    if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

}  // namespace curlwood::test
