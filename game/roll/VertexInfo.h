// One corner record of a roll cross-section: where it is, which way its
// surface faces, its texture coordinate, and the slot it took in the vertex
// list of the sub-mesh that emitted it last.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <optional>

namespace game {

class VertexInfo {
public:
    engine::Vector3 position{0, 0, 0};
    /// Slot in the vertex list of the sub-mesh being built; none until emitted.
    std::optional<int32_t> index;
    engine::Vector3 normal{0, 0, 0};
    /// Written by the sub-mesh generators, never by the face.
    engine::Vector2 uv{0, 0};
};

}  // namespace game
