// Groove stretches: construction, resizing and disposal.
#include "game/stick/GrooveMesh.h"

#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <span>

namespace game {

using engine::Vector2;
using engine::Vector3;

GrooveMesh::GrooveMesh(engine::Transform* rootTransform, float depth, float w,
                       std::shared_ptr<engine::Material> mat) {
    // Two quads make 8 vertices and 2 x 6 = 12 indices, exactly what FillEmptyMesh appends, so the
    // lists never regrow while being filled.
    verticesList.reserve(8);
    normalList.reserve(8);
    uvList.reserve(8);
    triangleList.reserve(12);

    // Parented keeping its world scale; only position and rotation are reset.
    engine::GameObject* go = engine::GameObject::Create("groove mesh");
    go->transform()->SetParent(rootTransform, true);
    go->transform()->SetLocalPositionAndRotation(engine::vec3::zero, engine::IdentityRotation());
    grooveObject = go;

    grooveDepth = depth;
    width = w;
    material = std::move(mat);
    mesh = std::make_shared<engine::Mesh>("groove");
    meshFilter = go->AddComponent<engine::MeshFilter>();
    meshRenderer = go->AddComponent<engine::MeshRenderer>();
    meshRenderer->SetMaterial(material);
    meshFilter->SetSharedMesh(mesh);
    // Comes last because it writes into mesh, which has to exist by then.
    FillEmptyMesh();
}

// Does not call Dispose, the one place that destroys the game object, so the owner calls Dispose
// first.
GrooveMesh::~GrooveMesh() = default;

// Reads only the renderer's flag. Dispose drops the renderer reference, which gives false; PutAway
// deactivates the object and leaves this flag as it was.
bool GrooveMesh::Visible() const {
    engine::MeshRenderer* r = meshRenderer.Get();
    return r && r->Enabled();
}

void GrooveMesh::SetVisible(bool visible) {
    if (engine::MeshRenderer* r = meshRenderer.Get()) r->SetEnabled(visible);
}

// Vertices 0-3 are the wall and 4-7 the floor. They share no corners because their normals differ.
// Normals and indices are set only here; resizing changes positions and uvs alone, so a sloping
// floor keeps its straight-up normal.
void GrooveMesh::FillEmptyMesh() {
    for (int i = 0; i < 4; ++i) {
        verticesList.push_back(engine::vec3::zero);
        normalList.push_back(Vector3(0, 0, -1));
        uvList.push_back(Vector2(0, 0));
    }
    AddQuad(0, 1, 2, 3);
    for (int i = 0; i < 4; ++i) {
        verticesList.push_back(engine::vec3::zero);
        normalList.push_back(Vector3(0, 1, 0));
        uvList.push_back(Vector2(0, 0));
    }
    AddQuad(4, 5, 6, 7);
    MeshApply();
}

// Splits the quad along its lb-rt diagonal: (4, 5, 6, 7) becomes triangles 4-5-6 and 4-6-7.
void GrooveMesh::AddQuad(int32_t lb, int32_t lt, int32_t rt, int32_t rb) {
    triangleList.insert(triangleList.end(), {lb, lt, rt, lb, rt, rb});
}

void GrooveMesh::MeshApply() {
    mesh->Clear(false);
    mesh->SetVertices(verticesList);
    mesh->SetTriangles(triangleList);
    mesh->SetNormals(normalList);
    mesh->SetUvs(uvList);
}

// The depths come from the last depth setters, so a new start depth reaches the wall's top edge
// here. The disposed check matters because Dispose empties the lists indexed below.
void GrooveMesh::SetMeshVertexPosition(float s, float e) {
    if (disposed) return;
    startLocalPositionZ = s;
    endLocalPositionZ = e;
    const float D = grooveDepth, sd = startDepth, ed = endDepth, h = width * 0.5f;
    // The wall at the start, from the channel bottom up to the floor.
    verticesList[0] = Vector3(-h, -D, s);
    verticesList[1] = Vector3(-h, -sd, s);
    verticesList[2] = Vector3(h, -sd, s);
    verticesList[3] = Vector3(h, -D, s);
    // The floor, sloping from the start depth to the end depth.
    verticesList[4] = Vector3(-h, -sd, s);
    verticesList[5] = Vector3(-h, -ed, e);
    verticesList[6] = Vector3(h, -ed, e);
    verticesList[7] = Vector3(h, -sd, s);
    // One unit of v is one local unit. With s = 3, D = 2 and sd = 0.5 the wall runs from v = 1 to
    // 2.5, and the floor starts at 3.
    uvList[0] = Vector2(0, s - D);
    uvList[1] = Vector2(0, s - sd);
    uvList[2] = Vector2(1, s - sd);
    uvList[3] = Vector2(1, s - D);
    uvList[4] = Vector2(0, s);
    uvList[5] = Vector2(0, e);
    uvList[6] = Vector2(1, e);
    uvList[7] = Vector2(1, s);
    ApplyChangedVertices();
}

void GrooveMesh::ApplyChangedVertices() {
    std::span<Vector3> positions = mesh->MutableVertices();
    std::span<Vector2> uvs = mesh->MutableUvs();
    if (positions.size() != verticesList.size() || uvs.size() != uvList.size()) {
        // Someone else reshaped the mesh: put ours back whole.
        MeshApply();
        return;
    }
    // Starts as an empty range, so first >= end still holds if nothing differs, and the upload is
    // skipped.
    size_t first = verticesList.size(), end = 0;
    for (size_t i = 0; i < verticesList.size(); ++i) {
        if (positions[i] == verticesList[i] && uvs[i] == uvList[i]) continue;
        positions[i] = verticesList[i];
        uvs[i] = uvList[i];
        // Grows one contiguous range [first, end). Moving only the floor's end changes 5 and 6 and
        // gives [5, 7); moving the start changes 0-4 and 7, so [0, 8) is sent, unchanged 5 and 6
        // included.
        first = std::min(first, i);
        end = i + 1;
    }
    if (first >= end) return;
    mesh->MarkVerticesChanged(first, end);
    // Eight corners: exact bounds cost nothing, and a shrinking lid's box shrinks with it.
    mesh->RecalculateBounds();
}

void GrooveMesh::SetMeshVertexStartPosition(float s) {
    SetMeshVertexPosition(s, endLocalPositionZ);
}

void GrooveMesh::SetMeshVertexEndPosition(float e) {
    SetMeshVertexPosition(startLocalPositionZ, e);
}

void GrooveMesh::SetMeshVertexStartDepth(float depth) {
    if (disposed) return;
    startDepth = depth;
    verticesList[4].y = -depth;
    verticesList[7].y = -depth;
    ApplyChangedVertices();
}

void GrooveMesh::SetMeshVertexEndDepth(float depth) {
    if (disposed) return;
    // Stored so that the next SetMeshVertexPosition keeps this depth. No uv depends on it.
    endDepth = depth;
    verticesList[5].y = -depth;
    verticesList[6].y = -depth;
    ApplyChangedVertices();
}

void GrooveMesh::PutAway() {
    if (disposed) return;
    disposed = true;
    if (engine::GameObject* go = grooveObject.Get()) go->SetActive(false);
}

bool GrooveMesh::Reuse(engine::Transform* rootTransform, float depth, float w,
                       const std::shared_ptr<engine::Material>& mat) {
    engine::GameObject* go = grooveObject.Get();
    // Checked before anything is changed. A stretch that went through Dispose fails here, having
    // no object, mesh or list entries left.
    if (!go || go->IsDestroying() || !mesh || !meshRenderer.Get() || verticesList.size() != 8 ||
        uvList.size() != 8)
        return false;
    if (go->transform()->Parent() != rootTransform) go->transform()->SetParent(rootTransform, true);
    go->transform()->SetLocalPositionAndRotation(engine::vec3::zero, engine::IdentityRotation());
    grooveDepth = depth;
    width = w;
    if (material != mat) {
        material = mat;
        meshRenderer->SetMaterial(material);
    }
    // Depths left from the last use would slope the next floor and move its wall.
    startLocalPositionZ = endLocalPositionZ = startDepth = endDepth = 0;
    for (auto& v : verticesList) v = engine::vec3::zero;
    for (auto& uv : uvList) uv = Vector2(0, 0);
    ApplyChangedVertices();
    // The last use may have switched the renderer off, as for a frozen lid of zero length.
    SetVisible(true);
    disposed = false;
    go->SetActive(true);
    return true;
}

void GrooveMesh::Dispose() {
    // A put-away stretch still has its object to destroy.
    if (disposed && !grooveObject && !mesh) return;
    disposed = true;
    verticesList.clear();
    triangleList.clear();
    normalList.clear();
    uvList.clear();
    if (engine::GameObject* go = grooveObject.Get()) engine::Object::Destroy(go);
    grooveObject.Reset();
    meshFilter.Reset();
    meshRenderer.Reset();
    if (mesh) {
        // The mesh is shared, so it is emptied for any other holder before this reference goes.
        mesh->Clear(false);
        mesh.reset();
    }
}

}  // namespace game
