// Placing a cross-section face: corner positions and per-surface normals.
#include "game/roll/CrossSectionFace.h"

namespace game {

using engine::Vector3;

void CrossSectionFace::UpdateVerticesPosition(Vector3 bl, Vector3 br, Vector3 tl, Vector3 tr) {
    // Both directions are taken from the edges meeting at the top left corner and serve all four
    // sides, so the corners must form a rectangle. For a face at angle 0 with width 2, tl.x is 1
    // and tr.x is -1, giving left (1, 0, 0) and up (0, 1, 0). A face without thickness gets zero
    // up and down normals.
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

    // Faces are reused between rebuilds, so a re-placed one may still hold indices from the
    // previous build.
    bottomLeftDownVertexInfo.index.reset();
    bottomLeftLeftVertexInfo.index.reset();
    bottomRightDownVertexInfo.index.reset();
    bottomRightRightVertexInfo.index.reset();
    topLeftUpVertexInfo.index.reset();
    topLeftLeftVertexInfo.index.reset();
    topRightUpVertexInfo.index.reset();
    topRightRightVertexInfo.index.reset();
}

}  // namespace game
