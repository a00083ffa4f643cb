// Builds one of the four meshes of a roll (outside, inside, side walls, cap)
// from the roll's cross-section faces, on a child object of the roll root.
// Every build empties the lists, re-emits every quad and uploads the lists
// to the mesh; lists and mesh storage only grow, so a warmed-up rebuild of
// the same size allocates nothing. A vertex is emitted once per build even
// when two quads share it (the record remembers its slot).
//
// The upload trades the lists with the mesh's storage instead of copying
// them, with the bounds gathered while emitting. A roll that only grew can
// also be extended: see GenerateMeshKeeping. An extended mesh tells the
// mesh how much of it was kept, so the renderer sends only the new end.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "game/roll/CrossSectionFace.h"
#include "game/roll/RollRoom.h"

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

    /// Elements the four lists have room for: a growing roll allocates only
    /// when this changes (its lists double as it outgrows them).
    size_t ListCapacity() const {
        return verticesList.capacity() + triangleList.capacity() + normalList.capacity() + uvList.capacity();
    }

    /// The child object showing this mesh; null once disposed or destroyed.
    engine::GameObject* RootObject() const { return rootObject.Get(); }
    /// The mesh being built; null once disposed.
    const std::shared_ptr<engine::Mesh>& Mesh() const { return mesh; }

    /// Rebuilds from the first `validFaceCount` faces of `sectionFaceList`.
    virtual void GenerateMesh(std::span<CrossSectionFace> sectionFaceList, int validFaceCount) = 0;

    /// The same build as GenerateMesh, for a caller that promises the first
    /// `unchangedFaceCount` faces are exactly as they were at this
    /// generator's last build (not re-placed since: positions, normals,
    /// distances, and so the uvs and slots this generator gave them). A
    /// generator that can use that re-emits only the rest; any doubt (no
    /// resume point there, the mesh touched by someone else) means a full
    /// build. The default always builds fully.
    virtual void GenerateMeshKeeping(std::span<CrossSectionFace> sectionFaceList, int validFaceCount,
                                     int unchangedFaceCount) {
        (void)unchangedFaceCount;
        GenerateMesh(sectionFaceList, validFaceCount);
    }

    /// The face the last build started emitting at: 0 when it rebuilt from
    /// scratch, else where it resumed. Resuming is only a matter of speed,
    /// so this is the one place a resume that silently fell back shows.
    int LastResumeFace() const { return lastResumeFace; }

    /// Empties the lists and the mesh, then destroys the child object and
    /// lets go of the mesh. A second call does nothing.
    void Dispose();

    /// Ready for a new roll on the same child object and mesh, as a new
    /// generator would be: lists and mesh empty (their room kept), nothing
    /// to resume from, showing `material`.
    void Reuse(std::shared_ptr<engine::Material> material);

    /// Trades the builder's four lists for `lists` (lending a room and giving
    /// it back alike); nothing is copied.
    void TradeLists(MeshLists& lists);
    /// Gives the list room back (a pooled roll that borrows a room to grow in
    /// needs none of its own).
    void ReleaseLists();
    /// At a roll's start, while the mesh is empty: the mesh takes `storage`
    /// to hold what it is given, and its own (empty) storage comes back in
    /// `storage`.
    void LendMeshStorage(MeshLists& storage);
    /// Takes back the storage lent to the mesh into `storage`. With
    /// `keepContents` the mesh goes on showing what it holds, moved into
    /// `storage` (copied; false when `storage` had to grow for it). Without
    /// (a roll that is going away) the mesh is emptied.
    bool ReclaimMeshStorage(MeshLists& storage, bool keepContents);

    /// What it holds handles to, read before the roll pool renews those
    /// objects' generations and handed back after (RollParts::RenewHandles).
    struct Held {
        engine::GameObject* root = nullptr;
        engine::MeshFilter* filter = nullptr;
        engine::MeshRenderer* renderer = nullptr;
    };
    Held HeldObjects() const;
    void HoldAgain(const Held& held);

protected:
    void ClearMeshInfo();
    // Inline: these run for every vertex and quad of every rebuild.
    void TryIndexVertex(VertexInfo& vertexInfo) {
        if (vertexInfo.index) return;
        // Bounds in emission order, the way Mesh::RecalculateBounds runs.
        if (verticesList.empty()) {
            boundsMin = boundsMax = vertexInfo.position;
        } else {
            boundsMin = glm::min(boundsMin, vertexInfo.position);
            boundsMax = glm::max(boundsMax, vertexInfo.position);
        }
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
    /// Uploads the lists; the first `keptVertices` and `keptIndices` are
    /// those of the last upload, handed back by a resume (SwapOut).
    void SetUpMeshInfos(size_t keptVertices = 0, size_t keptIndices = 0);

    /// The loop the outside, inside and side surfaces share: EmitStripFace
    /// for faces 0 .. validFaceCount - 1, then upload. With
    /// `unchangedFaceCount` > 0 it may resume at that face instead (see
    /// GenerateMeshKeeping).
    void BuildStrip(std::span<CrossSectionFace> sectionFaceList, int validFaceCount, int unchangedFaceCount);
    /// One step of the strip loop: writes face i's uvs and, for i > 0, emits
    /// the quads between faces i and i - 1. Touches no face but those two.
    virtual void EmitStripFace(std::span<CrossSectionFace> sectionFaceList, int i) {
        (void)sectionFaceList, (void)i;
    }
    /// Clears the slots of the records of `face` this surface emits.
    virtual void ForgetSlots(CrossSectionFace& face) { (void)face; }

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

private:
    /// The lists just before the last build's last face was emitted: where
    /// the next build resumes when the roll only grew.
    struct ResumePoint {
        int face = -1;  ///< -1: none
        size_t vertexCount = 0, triangleCount = 0;
        engine::Vector3 boundsMin{0}, boundsMax{0};
    };
    bool TryResume(int unchangedFaceCount, int validFaceCount);
    void MarkResumePoint(int face);

    engine::Vector3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
    ResumePoint resumePoint;
    int lastResumeFace = 0;
    /// Version the mesh had right after our last upload; anything else means
    /// someone changed it and it cannot be extended.
    uint64_t uploadedVersion = 0;
};

/// The outer surface of the strip, facing away from the spiral axis.
class OutsideSubMeshGenerator : public SubMeshGenerator {
public:
    OutsideSubMeshGenerator(engine::GameObject* rootObject, std::shared_ptr<engine::Material> material);
    void GenerateMesh(std::span<CrossSectionFace> sectionFaceList, int validFaceCount) override;
    void GenerateMeshKeeping(std::span<CrossSectionFace> sectionFaceList, int validFaceCount,
                             int unchangedFaceCount) override;

private:
    void EmitStripFace(std::span<CrossSectionFace> sectionFaceList, int i) override;
    void ForgetSlots(CrossSectionFace& face) override;
};

/// The inner surface of the strip, facing the spiral axis.
class InsideSubMeshGenerator : public SubMeshGenerator {
public:
    InsideSubMeshGenerator(engine::GameObject* rootObject, std::shared_ptr<engine::Material> material);
    void GenerateMesh(std::span<CrossSectionFace> sectionFaceList, int validFaceCount) override;
    void GenerateMeshKeeping(std::span<CrossSectionFace> sectionFaceList, int validFaceCount,
                             int unchangedFaceCount) override;

private:
    void EmitStripFace(std::span<CrossSectionFace> sectionFaceList, int i) override;
    void ForgetSlots(CrossSectionFace& face) override;
};

/// Both side walls of the strip (+x and -x) in one mesh.
class SideSubMeshGenerator : public SubMeshGenerator {
public:
    SideSubMeshGenerator(engine::GameObject* rootObject, std::shared_ptr<engine::Material> material);
    void GenerateMesh(std::span<CrossSectionFace> sectionFaceList, int validFaceCount) override;
    void GenerateMeshKeeping(std::span<CrossSectionFace> sectionFaceList, int validFaceCount,
                             int unchangedFaceCount) override;

private:
    void EmitStripFace(std::span<CrossSectionFace> sectionFaceList, int i) override;
    void ForgetSlots(CrossSectionFace& face) override;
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
