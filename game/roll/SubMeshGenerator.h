// Builds one of the four meshes of a roll (outside, inside, side walls, cap)
// from the roll's cross-section faces, on a child object of the roll root.
// Every build empties the lists, re-emits every quad and uploads the lists
// to the mesh; lists and mesh storage only grow, so a warmed-up rebuild of
// the same size allocates nothing. A vertex is emitted once per build even
// when two quads share it (the record remembers its slot).
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "game/roll/CrossSectionFace.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {
class Material;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

namespace game {

class SubMeshGenerator {
public:
    SubMeshGenerator(engine::GameObject* rootObject, std::shared_ptr<engine::Material> material);
    virtual ~SubMeshGenerator() = default;
    SubMeshGenerator(const SubMeshGenerator&) = delete;
    SubMeshGenerator& operator=(const SubMeshGenerator&) = delete;

    /// The child object showing this mesh; null once disposed or destroyed.
    engine::GameObject* RootObject() const { return rootObject.Get(); }
    /// The mesh being built; null once disposed.
    const std::shared_ptr<engine::Mesh>& Mesh() const { return mesh; }

    /// Rebuilds from the first `validFaceCount` faces of `sectionFaceList`.
    virtual void GenerateMesh(std::span<CrossSectionFace> sectionFaceList, int validFaceCount) = 0;

    /// Empties the lists and the mesh, then destroys the child object and
    /// lets go of the mesh. A second call does nothing.
    void Dispose();

protected:
    void ClearMeshInfo();
    // Inline: these run for every vertex and quad of every rebuild.
    void TryIndexVertex(VertexInfo& vertexInfo) {
        if (vertexInfo.index) return;
        vertexInfo.index = static_cast<int32_t>(verticesList.size());
        verticesList.push_back(vertexInfo.position);
        normalList.push_back(vertexInfo.normal);
        uvList.push_back(vertexInfo.uv);
    }
    void AddQuad(VertexInfo& leftBottomVertexInfo, VertexInfo& leftTopVertexInfo,
                 VertexInfo& rightTopVertexInfo, VertexInfo& rightBottomVertexInfo) {
        TryIndexVertex(leftBottomVertexInfo);
        TryIndexVertex(leftTopVertexInfo);
        TryIndexVertex(rightTopVertexInfo);
        TryIndexVertex(rightBottomVertexInfo);
        const int32_t lb = *leftBottomVertexInfo.index, lt = *leftTopVertexInfo.index;
        const int32_t rt = *rightTopVertexInfo.index, rb = *rightBottomVertexInfo.index;
        triangleList.push_back(lb);
        triangleList.push_back(lt);
        triangleList.push_back(rt);
        triangleList.push_back(lb);
        triangleList.push_back(rt);
        triangleList.push_back(rb);
    }
    void SetUpMeshInfos();
    /// Clamps a face count to what the list holds (logged when it had to).
    static int ValidCount(std::span<CrossSectionFace> sectionFaceList, int validFaceCount);

    std::vector<engine::Vector3> verticesList;
    std::vector<int32_t> triangleList;
    std::vector<engine::Vector3> normalList;
    std::vector<engine::Vector2> uvList;
    engine::Ref<engine::GameObject> rootObject;
    engine::Ref<engine::MeshFilter> meshFilter;
    engine::Ref<engine::MeshRenderer> meshRenderer;
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::Mesh> mesh;
};

/// The outer surface of the strip, facing away from the spiral axis.
class OutsideSubMeshGenerator : public SubMeshGenerator {
public:
    OutsideSubMeshGenerator(engine::GameObject* rootObject, std::shared_ptr<engine::Material> material);
    void GenerateMesh(std::span<CrossSectionFace> sectionFaceList, int validFaceCount) override;
};

/// The inner surface of the strip, facing the spiral axis.
class InsideSubMeshGenerator : public SubMeshGenerator {
public:
    InsideSubMeshGenerator(engine::GameObject* rootObject, std::shared_ptr<engine::Material> material);
    void GenerateMesh(std::span<CrossSectionFace> sectionFaceList, int validFaceCount) override;
};

/// Both side walls of the strip (+x and -x) in one mesh.
class SideSubMeshGenerator : public SubMeshGenerator {
public:
    SideSubMeshGenerator(engine::GameObject* rootObject, std::shared_ptr<engine::Material> material);
    void GenerateMesh(std::span<CrossSectionFace> sectionFaceList, int validFaceCount) override;
};

/// The cap on the last (growing) face; the first face stays open.
class TerminalSectionSubMeshGenerator : public SubMeshGenerator {
public:
    TerminalSectionSubMeshGenerator(engine::GameObject* rootObject,
                                    std::shared_ptr<engine::Material> material);
    void GenerateMesh(std::span<CrossSectionFace> sectionFaceList, int validFaceCount) override;

private:
    VertexInfo bottomLeftVertexInfo;
    VertexInfo topLeftVertexInfo;
    VertexInfo topRightVertexInfo;
    VertexInfo bottomRightVertexInfo;
};

}  // namespace game
