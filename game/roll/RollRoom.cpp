// The growing roll's room and the lists it is made of.
#include "game/roll/RollRoom.h"

#include <algorithm>
#include <limits>

namespace game {

void MeshLists::Reserve(size_t vertexCount, size_t indexCount) {
    vertices.reserve(vertexCount);
    normals.reserve(vertexCount);
    uvs.reserve(vertexCount);
    triangles.reserve(indexCount);
}

// Compares capacities, not sizes, so the answer is the same whether the lists are filled or
// cleared.
bool MeshLists::HasRoomFor(size_t vertexCount, size_t indexCount) const {
    return vertices.capacity() >= vertexCount && normals.capacity() >= vertexCount && uvs.capacity() >= vertexCount &&
           triangles.capacity() >= indexCount;
}

void MeshLists::Clear() {
    vertices.clear();
    normals.clear();
    uvs.clear();
    triangles.clear();
}

// Swapping with an empty temporary frees the memory, which clear() would keep as capacity.
void MeshLists::Release() {
    std::vector<engine::Vector3>().swap(vertices);
    std::vector<engine::Vector3>().swap(normals);
    std::vector<engine::Vector2>().swap(uvs);
    std::vector<int32_t>().swap(triangles);
}

size_t MeshLists::Bytes() const {
    return vertices.capacity() * sizeof(engine::Vector3) + normals.capacity() * sizeof(engine::Vector3) +
           uvs.capacity() * sizeof(engine::Vector2) + triangles.capacity() * sizeof(int32_t);
}

void RollRoom::StripSizes(int strip, int faceCount, size_t& vertices, size_t& indices) {
    // A quad between each two neighbouring faces, its corners emitted once per face.
    const size_t n = static_cast<size_t>(std::max(faceCount, 0));
    // The count is unsigned, so without the zero case n - 1 would wrap to a huge number.
    const size_t quads = n > 0 ? n - 1 : 0;
    const size_t perFace = QuadsPerFace(strip);
    // For 721 faces the outside strip needs 1442 vertices and 4320 indices, the side strip 2884
    // and 8640.
    vertices = 2 * perFace * n;
    indices = 6 * perFace * quads;
}

// Only ever grows: a smaller count leaves larger capacities as they are, and a negative one counts
// as zero.
void RollRoom::Reserve(int faceCount) {
    faces.reserve(static_cast<size_t>(std::max(faceCount, 0)));
    for (int strip = 0; strip < kStrips; ++strip) {
        size_t v = 0, i = 0;
        StripSizes(strip, faceCount, v, i);
        lists[strip].Reserve(v, i);
        storage[strip].Reserve(v, i);
    }
}

// Inverts StripSizes for each list and keeps the smallest result, so one short list limits the
// whole room.
int RollRoom::FaceRoom() const {
    size_t room = faces.capacity();
    for (int strip = 0; strip < kStrips; ++strip) {
        const size_t perFace = QuadsPerFace(strip);
        for (const MeshLists* l : {&lists[strip], &storage[strip]}) {
            const size_t v = std::min({l->vertices.capacity(), l->normals.capacity(), l->uvs.capacity()});
            room = std::min(room, v / (2 * perFace));
            // The + 1 is the face that closes the last quad: 4320 indices / 6 + 1 = 721 faces.
            // Empty lists still yield 0 through the vertex bound.
            room = std::min(room, l->triangles.capacity() / (6 * perFace) + 1);
        }
    }
    // Clamped before the cast, since a size_t count may exceed int.
    return static_cast<int>(std::min(room, static_cast<size_t>(std::numeric_limits<int>::max())));
}

size_t RollRoom::Bytes() const {
    size_t bytes = faces.capacity() * sizeof(CrossSectionFace);
    for (int strip = 0; strip < kStrips; ++strip) bytes += lists[strip].Bytes() + storage[strip].Bytes();
    return bytes;
}

}  // namespace game
