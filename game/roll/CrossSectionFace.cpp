// Placing a cross-section face: corner positions and per-surface normals.
#include "game/roll/CrossSectionFace.h"

#include <cmath>

namespace game {

using engine::Vector3;

Vector3 CrossSectionFace::NormalizeOrZero(Vector3 v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 0.00001f ? v / len : Vector3(0, 0, 0);
}

void CrossSectionFace::UpdateVerticesPosition(Vector3 bl, Vector3 br, Vector3 tl, Vector3 tr) {
    Vector3 up = NormalizeOrZero(tl - bl);    // inside surface -> outside surface
    Vector3 left = NormalizeOrZero(tl - tr);  // right side -> left side

    bottomLeftDownVertexInfo.position = bl;
    bottomLeftDownVertexInfo.normal = -up;
    bottomLeftLeftVertexInfo.position = bl;
    bottomLeftLeftVertexInfo.normal = left;
    bottomRightDownVertexInfo.position = br;
    bottomRightDownVertexInfo.normal = -up;
    bottomRightRightVertexInfo.position = br;
    bottomRightRightVertexInfo.normal = -left;
    topLeftUpVertexInfo.position = tl;
    topLeftUpVertexInfo.normal = up;
    topLeftLeftVertexInfo.position = tl;
    topLeftLeftVertexInfo.normal = left;
    topRightUpVertexInfo.position = tr;
    topRightUpVertexInfo.normal = up;
    topRightRightVertexInfo.position = tr;
    topRightRightVertexInfo.normal = -left;

    for (VertexInfo* v : {&bottomLeftDownVertexInfo, &bottomLeftLeftVertexInfo, &bottomRightDownVertexInfo,
                          &bottomRightRightVertexInfo, &topLeftUpVertexInfo, &topLeftLeftVertexInfo,
                          &topRightUpVertexInfo, &topRightRightVertexInfo})
        v->index.reset();
}

}  // namespace game
