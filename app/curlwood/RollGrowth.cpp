// How a roll grows with the distance pared: see RollGrowth.h.
#include "app/curlwood/RollGrowth.h"

#include "engine/core/Math.h"

#include <algorithm>

namespace curlwood {

namespace {
using engine::kTwoPi;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
/// Integration step of the growth model; finer changes nothing a bot can use.
constexpr float kStepDegrees = 2.0f;
/// No roll the game grows comes near this (a hundred turns).
constexpr float kMaxDegrees = 36000.0f;
}  // namespace

float RollGrowth::OuterRadiusAt(float degree) const {
    float rounds = degree / 360.0f;
    float inner = (rounds * radiusIncreaseValueIncreasePerRound + radiusIncreasePerRound) * rounds;
    float thickness = std::clamp(rounds * thicknessIncreasePerRound, minThickness, maxThickness);
    return inner + thickness;
}

float RollGrowth::DistanceToRadius(float radius, float limit) const {
    float degree = 0;
    float distance = 0;
    while (OuterRadiusAt(degree) < radius) {
        // A setting that never grows that far, or not within the limit.
        if (degree >= kMaxDegrees || distance > limit) return kInfinity;
        float mid = OuterRadiusAt(degree + kStepDegrees * 0.5f);
        distance += kStepDegrees / 360.0f * kTwoPi * mid;
        degree += kStepDegrees;
    }
    return distance;
}

}  // namespace curlwood
