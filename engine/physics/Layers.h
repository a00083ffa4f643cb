// The physics layers that templates and code agree on, and the mask helper.
// A layer mask has bit n set for layer n.
#pragma once

#include <cstdint>

namespace engine {

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int UI = 5;
inline constexpr int Stick = 8;
inline constexpr int NormalRoll = 9;
inline constexpr int WallBreakChecker = 10;
inline constexpr int Shovel = 11;
inline constexpr int Coin = 12;
inline constexpr int BlockOnStick = 13;
inline constexpr int BonusBox = 14;
inline constexpr int EndRoll = 15;
inline constexpr int NormalRollBlock = 16;
inline constexpr int LevelEndPoint = 17;
inline constexpr int Count = 32;
}  // namespace Layers

/// Mask of one layer; 0 for numbers outside 0..31.
inline constexpr uint32_t LayerMask(int layer) {
    return (layer >= 0 && layer < Layers::Count) ? (1u << layer) : 0u;
}
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

}  // namespace engine
