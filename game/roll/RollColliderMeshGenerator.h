// Builds a roll's collision shape as a disc ("pie") split into sector meshes
// of at most 255 triangles each, so each can serve as a convex shape.
// Stateless; nothing in the game calls it today (thrown rolls take their
// convex colliders from their outside and side meshes).
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game {

class RollColliderMeshGenerator {
public:
    /// Sectors per mesh: 41 sectors make 246 triangles, within the limit.
    static constexpr int kSectorsPerMesh = 41;
    /// Finer sectors are refused (36 000 sectors, 879 meshes, are plenty).
    static constexpr float kMinSectorDegree = 0.01f;

    /// The whole disc about `pieNormal`, one entry per 41 sectors of `sectorDegree`
    /// degrees; an entry is null when its mesh was refused. A non-positive,
    /// non-finite or vanishingly small `sectorDegree` is refused (logged) with
    /// an empty list.
    static std::vector<std::shared_ptr<engine::Mesh>> GeneratePieCollideMesh(float pieThickness,
                                                                             float pieRadius,
                                                                             float sectorDegree,
                                                                             engine::Vector3 pieNormal);
    /// The part of the disc from `startDegree` to `endDegree`; null (logged)
    /// when it would have 256 triangles or more, or when the step stops
    /// advancing the angle.
    static std::shared_ptr<engine::Mesh> GenerateSubSectorMeshInPieShape(float startDegree, float endDegree,
                                                                         float sectorDegree,
                                                                         float pieThickness, float pieRadius,
                                                                         engine::Vector3 pieNormal);
    static void AddQuad(int32_t leftBottomIndex, int32_t leftTopIndex, int32_t rightTopIndex,
                        int32_t rightBottomIndex, std::vector<int32_t>& triangleList);
};

}  // namespace game
