// How a roll grows with the distance pared, as the roll generator builds it
// and the paring component drives it: the bot plans its rolls with this.
#pragma once

#include <limits>

namespace curlwood {

/// How a roll of one setting grows, as the roll generator builds it: after
/// `degree` degrees its inner radius is (V·d/360 + R)·d/360 and its
/// thickness T·d/360 clamped to [tMin, tMax].
struct RollGrowth {
    float radiusIncreasePerRound = 0.08f;
    float radiusIncreaseValueIncreasePerRound = 0.02f;
    float thicknessIncreasePerRound = 0.03f;
    float minThickness = 0.05f;
    float maxThickness = 0.3f;

    float OuterRadiusAt(float degree) const;
    /// Distance the shovel pares to grow a new roll until its outer radius
    /// reaches `radius`: the roll rolls along the stick without slipping, so
    /// each degree costs its arc on the outer circumference. Infinity when
    /// that is more than `limit` (or never).
    float DistanceToRadius(float radius, float limit = std::numeric_limits<float>::infinity()) const;
};

}  // namespace curlwood
