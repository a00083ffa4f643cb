// One stretch of the channel cut along the top of a stick: the end wall at
// its start (from the channel bottom up to the floor) and the floor from its
// start to its end, which may slope when the two depths differ.
//
// Local space of the groove object: x across the channel, y up with 0 at the
// stick surface (depths are positive, y = -depth), z along the stick. The
// floor's v coordinate is its z, so adjacent stretches continue the texture
// without a seam; the wall's v continues it downward.
//
// Always 8 vertices and 12 indices; resizing rewrites positions and uvs in
// place and hands the mesh only the vertices that really moved (the growing
// end of a pared stretch is two of them), so a stretch updated every frame
// allocates nothing and sends little.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Material;
class MeshFilter;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game {

class GrooveMesh {
public:
    GrooveMesh(engine::Transform* rootTransform, float grooveDepth, float width,
               std::shared_ptr<engine::Material> material);
    ~GrooveMesh();
    GrooveMesh(const GrooveMesh&) = delete;
    GrooveMesh& operator=(const GrooveMesh&) = delete;

    float StartLocalPositionZ() const { return startLocalPositionZ; }
    float EndLocalPositionZ() const { return endLocalPositionZ; }
    /// The renderer's enabled flag; false once disposed.
    bool Visible() const;
    void SetVisible(bool visible);

    /// Rewrites all eight positions and uvs for the stretch [start, end].
    void SetMeshVertexPosition(float startPositionZ, float endPositionZ);
    void SetMeshVertexStartPosition(float startPositionZ);
    void SetMeshVertexEndPosition(float endPositionZ);
    /// Moves the floor's start edge to -depth; the wall's top edge and the
    /// uvs follow at the next SetMeshVertexPosition.
    void SetMeshVertexStartDepth(float depth);
    /// Moves the floor's end edge to -depth.
    void SetMeshVertexEndDepth(float depth);

    /// Destroys the object and the mesh. Later calls, and resizing after it, do nothing.
    void Dispose();
    /// Hides the object and counts as disposed, but keeps object, mesh and
    /// lists for Reuse. Later calls, and resizing after it, do nothing.
    void PutAway();
    /// Brings a put-away stretch back as a fresh, empty one under `rootTransform`
    /// (as the constructor makes it); false if its object is gone.
    bool Reuse(engine::Transform* rootTransform, float grooveDepth, float width,
               const std::shared_ptr<engine::Material>& material);
    bool IsDisposed() const { return disposed; }

    float StartDepth() const { return startDepth; }
    float EndDepth() const { return endDepth; }
    float GrooveDepth() const { return grooveDepth; }
    float Width() const { return width; }
    engine::GameObject* GrooveObject() const { return grooveObject.Get(); }
    const std::shared_ptr<engine::Mesh>& Mesh() const { return mesh; }

private:
    void FillEmptyMesh();
    void AddQuad(int32_t leftBottomIndex, int32_t leftTopIndex, int32_t rightTopIndex,
                 int32_t rightBottomIndex);
    void MeshApply();
    /// Copies the vertices and uvs that differ from the mesh's into it and
    /// marks just that stretch changed.
    void ApplyChangedVertices();

    engine::Ref<engine::GameObject> grooveObject;
    float grooveDepth = 0;
    float width = 0;
    std::shared_ptr<engine::Material> material;
    engine::Ref<engine::MeshFilter> meshFilter;
    engine::Ref<engine::MeshRenderer> meshRenderer;
    std::shared_ptr<engine::Mesh> mesh;
    std::vector<engine::Vector3> verticesList;
    std::vector<int32_t> triangleList;
    std::vector<engine::Vector3> normalList;
    std::vector<engine::Vector2> uvList;
    float startLocalPositionZ = 0;
    float endLocalPositionZ = 0;
    float startDepth = 0;
    float endDepth = 0;
    bool disposed = false;
};

}  // namespace game
