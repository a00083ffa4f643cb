// The rectangle of the roll's strip at one sampled angle. Each corner holds
// two records, one per surface meeting there, so every strip edge is a hard
// edge. Bottom is the inner edge (nearer the spiral axis), top the outer;
// left is the +x side, right the -x side.
#pragma once

#include "game/roll/VertexInfo.h"

#include <cmath>

namespace game {

class CrossSectionFace {
public:
    VertexInfo bottomLeftDownVertexInfo;
    VertexInfo bottomLeftLeftVertexInfo;
    VertexInfo bottomRightDownVertexInfo;
    VertexInfo bottomRightRightVertexInfo;
    VertexInfo topLeftUpVertexInfo;
    VertexInfo topLeftLeftVertexInfo;
    VertexInfo topRightUpVertexInfo;
    VertexInfo topRightRightVertexInfo;

    /// Places the face and un-indexes all eight records so the next build
    /// emits them afresh; uvs are left as they were.
    void UpdateVerticesPosition(engine::Vector3 bottomLeftPosition, engine::Vector3 bottomRightPosition,
                                engine::Vector3 topLeftPosition, engine::Vector3 topRightPosition);

    engine::Vector3 BottomLeftPosition() const { return bottomLeftLeftVertexInfo.position; }
    engine::Vector3 BottomRightPosition() const { return bottomRightRightVertexInfo.position; }
    engine::Vector3 TopLeftPosition() const { return topLeftLeftVertexInfo.position; }
    engine::Vector3 TopRightPosition() const { return topRightRightVertexInfo.position; }

    /// Arc length from the roll's start to this face along the inner surface.
    float DistanceToOriginAlongRoll() const { return distanceToOriginAlongRoll; }
    void SetDistanceToOriginAlongRoll(float d) { distanceToOriginAlongRoll = d; }

    /// Divides by the length; a vector of length at most 0.00001 gives zero.
    static engine::Vector3 NormalizeOrZero(engine::Vector3 v) {
        float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return len > 0.00001f ? v / len : engine::Vector3(0, 0, 0);
    }

private:
    float distanceToOriginAlongRoll = 0;
};

}  // namespace game
