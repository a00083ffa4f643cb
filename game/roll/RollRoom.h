// Room for a growing roll's lists, lent by the roll pool (see RollRoom).
#pragma once

#include "engine/core/Math.h"
#include "game/roll/CrossSectionFace.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

/// The four lists of one surface mesh.
struct MeshLists {
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Vector2> uvs;
    std::vector<int32_t> triangles;

    /// Room for `vertexCount` vertices and `indexCount` indices in every list.
    void Reserve(size_t vertexCount, size_t indexCount);
    bool HasRoomFor(size_t vertexCount, size_t indexCount) const;
    /// Empties the lists, keeping their room.
    void Clear();
    /// Gives the room back.
    void Release();
    size_t Bytes() const;
};

/// The lists the one growing roll builds in: its face list, and for the
/// outside, inside and side surfaces the builder's lists and the mesh's
/// storage they trade places with. A roll's lists double as it grows, and a
/// long roll is rare, so rather than every pooled roll keeping room for one,
/// the pool keeps this room, sized before play, and lends it to each new roll
/// (RollMeshGenerator): the roll's own lists wait here meanwhile, and at the
/// throw the room comes back and the thrown roll's meshes move into their
/// own storage again (see SubMeshGenerator::ReclaimMeshStorage).
struct RollRoom {
    static constexpr int kStrips = 3;  ///< outside, inside, side
    std::vector<CrossSectionFace> faces;
    MeshLists lists[kStrips];
    MeshLists storage[kStrips];
    bool lent = false;

    /// Room for a roll of `faceCount` cross-sections.
    void Reserve(int faceCount);
    /// Cross-sections every list has room for.
    int FaceRoom() const;
    size_t Bytes() const;
    /// The lists each strip needs for `faceCount` cross-sections.
    static void StripSizes(int strip, int faceCount, size_t& vertices, size_t& indices);
    /// Quads a strip emits per face: the outside and inside surfaces one
    /// (two corners a face), the side strip two (its two walls).
    static constexpr size_t QuadsPerFace(int strip) { return strip == 2 ? 2 : 1; }
};

}  // namespace game
