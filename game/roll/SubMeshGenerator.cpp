// The shared build steps of the roll's sub-meshes and the four surfaces.
#include "game/roll/SubMeshGenerator.h"

#include "engine/core/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace game {

using engine::Vector2;

SubMeshGenerator::SubMeshGenerator(engine::GameObject* root, std::shared_ptr<engine::Material> mat)
    : rootObject(root), material(std::move(mat)) {
    mesh = std::make_shared<engine::Mesh>();
    if (root) {
        meshFilter = root->AddComponent<engine::MeshFilter>();
        meshRenderer = root->AddComponent<engine::MeshRenderer>();
        meshRenderer->SetMaterial(material);
        // Shared: a thrown roll's objects keep showing the mesh after the
        // generator is dropped, and release it with the roll's objects.
        meshFilter->SetSharedMesh(mesh);
    }
}

void SubMeshGenerator::ClearMeshInfo() {
    verticesList.clear();
    triangleList.clear();
    normalList.clear();
    uvList.clear();
}

void SubMeshGenerator::SetUpMeshInfos(size_t keptVertices, size_t keptIndices) {
    if (!mesh) return;
    // Clearing the mesh and setting its vertices, triangles (sub-mesh 0),
    // normals and uvs from the lists, without copying them: the lists trade
    // places with the mesh's storage. We produced every index ourselves, so
    // the trusted upload skips the range check, and the bounds were gathered
    // while emitting.
    engine::Bounds bounds =
        verticesList.empty() ? engine::Bounds{} : engine::Bounds::FromMinMax(boundsMin, boundsMax);
    mesh->SwapInTrusted(verticesList, normalList, uvList, triangleList, bounds, keptVertices, keptIndices);
    uploadedVersion = mesh->Version();
}

void SubMeshGenerator::BuildStrip(std::span<CrossSectionFace> f, int validFaceCount, int unchangedFaceCount) {
    int n = ValidCount(f, validFaceCount);
    int first = 0;
    size_t keptVertices = 0, keptIndices = 0;
    // Resuming at face k is the full loop minus its first k steps. Step i
    // reads faces i and i - 1 and only appends, so the lists and bounds
    // before step k depend on faces 0 .. k-1 alone, which the caller vouches
    // for; their records still carry the slots and uvs those steps gave
    // them, since later steps only read them (face 0 is the exception: step
    // 1 emits it, so k must be at least 2). What was kept at the resume
    // point is then exactly what the full loop would hold there.
    if (unchangedFaceCount >= 2 && TryResume(unchangedFaceCount, n)) {
        first = unchangedFaceCount;
        // What the resume kept is the start of the last upload, untouched.
        keptVertices = verticesList.size();
        keptIndices = triangleList.size();
    } else {
        ClearMeshInfo();
        // The kept faces were not re-placed, so their records still hold
        // the slots of the last build: free them as placing would.
        for (int i = 0; i < std::min(unchangedFaceCount, n); ++i) ForgetSlots(f[static_cast<size_t>(i)]);
    }
    resumePoint.face = -1;
    lastResumeFace = first;
    for (int i = first; i < n; ++i) {
        // The next growth re-places the last face (it was shortened to land
        // on the angle) and everything after it: resume there.
        if (i == n - 1) MarkResumePoint(i);
        EmitStripFace(f, i);
    }
    SetUpMeshInfos(keptVertices, keptIndices);
}

bool SubMeshGenerator::TryResume(int unchangedFaceCount, int validFaceCount) {
    if (!mesh || resumePoint.face != unchangedFaceCount || unchangedFaceCount >= validFaceCount ||
        mesh->Version() != uploadedVersion)
        return false;
    mesh->SwapOut(verticesList, normalList, uvList, triangleList);
    if (verticesList.size() < resumePoint.vertexCount || normalList.size() != verticesList.size() ||
        uvList.size() != verticesList.size() || triangleList.size() < resumePoint.triangleCount) {
        ClearMeshInfo();
        return false;
    }
    // Shrinking keeps the capacity: nothing allocates.
    verticesList.resize(resumePoint.vertexCount);
    normalList.resize(resumePoint.vertexCount);
    uvList.resize(resumePoint.vertexCount);
    triangleList.resize(resumePoint.triangleCount);
    boundsMin = resumePoint.boundsMin;
    boundsMax = resumePoint.boundsMax;
    return true;
}

void SubMeshGenerator::MarkResumePoint(int face) {
    resumePoint = {face, verticesList.size(), triangleList.size(), boundsMin, boundsMax};
}

int SubMeshGenerator::ValidCount(std::span<CrossSectionFace> faces, int validFaceCount) {
    if (validFaceCount < 0) return 0;
    if (static_cast<size_t>(validFaceCount) > faces.size()) {
        engine::Log::Error("Roll sub-mesh: {} valid faces asked of a list of {}", validFaceCount,
                           faces.size());
        return static_cast<int>(faces.size());
    }
    return validFaceCount;
}

void SubMeshGenerator::Dispose() {
    ClearMeshInfo();
    resumePoint.face = -1;
    if (mesh) {
        mesh->Clear(false);
        mesh.reset();
    }
    if (engine::GameObject* go = rootObject.Get()) engine::Object::Destroy(go);
    rootObject.Reset();
    meshFilter.Reset();
    meshRenderer.Reset();
}

SubMeshGenerator::Held SubMeshGenerator::HeldObjects() const {
    return {rootObject.Get(), meshFilter.Get(), meshRenderer.Get()};
}

void SubMeshGenerator::HoldAgain(const Held& held) {
    rootObject = held.root;
    meshFilter = held.filter;
    meshRenderer = held.renderer;
}

void SubMeshGenerator::Reuse(std::shared_ptr<engine::Material> mat) {
    ClearMeshInfo();
    boundsMin = boundsMax = engine::Vector3(0, 0, 0);
    resumePoint = {};
    lastResumeFace = 0;
    material = std::move(mat);
    if (engine::MeshRenderer* renderer = meshRenderer.Get()) renderer->SetMaterial(material);
    if (mesh) {
        mesh->Clear(false);
        uploadedVersion = 0;
    }
}

void SubMeshGenerator::TradeLists(MeshLists& lists) {
    verticesList.swap(lists.vertices);
    normalList.swap(lists.normals);
    uvList.swap(lists.uvs);
    triangleList.swap(lists.triangles);
    // What was built is gone: the next build starts from scratch.
    resumePoint.face = -1;
}

void SubMeshGenerator::ReleaseLists() {
    MeshLists none;
    TradeLists(none);
}

void SubMeshGenerator::LendMeshStorage(MeshLists& lent) {
    if (!mesh) return;
    // The mesh hands its (empty) contents over and keeps the given lists as
    // its storage; nothing was uploaded from them, so no build resumes.
    mesh->SwapOut(lent.vertices, lent.normals, lent.uvs, lent.triangles);
    lent.Clear();
    uploadedVersion = 0;
    resumePoint.face = -1;
}

bool SubMeshGenerator::ReclaimMeshStorage(MeshLists& lent, bool keepContents) {
    if (!mesh) return false;
    if (!keepContents) {
        // The same trade as the lending: the emptied mesh's storage comes back.
        LendMeshStorage(lent);
        return true;
    }
    const size_t v = static_cast<size_t>(mesh->VertexCount());
    if (mesh->Normals().size() != v || mesh->Uvs().size() != v) return false;
    // The same contents in storage of their own, so the room goes back
    // whole. Storage that cannot hold them grows to just their size (the
    // one allocation a roll longer than its own storage makes, at its throw).
    const bool hadRoom = lent.HasRoomFor(v, mesh->Triangles().size());
    if (!hadRoom) lent.Reserve(v, mesh->Triangles().size());
    lent.vertices.assign(mesh->Vertices().begin(), mesh->Vertices().end());
    lent.normals.assign(mesh->Normals().begin(), mesh->Normals().end());
    lent.uvs.assign(mesh->Uvs().begin(), mesh->Uvs().end());
    lent.triangles.assign(mesh->Triangles().begin(), mesh->Triangles().end());
    const engine::Bounds bounds = mesh->GetBounds();
    mesh->SwapInTrusted(lent.vertices, lent.normals, lent.uvs, lent.triangles, bounds);
    lent.Clear();
    uploadedVersion = mesh->Version();
    resumePoint.face = -1;
    return hadRoom;
}

// ---------------------------------------------------------------- outside

OutsideSubMeshGenerator::OutsideSubMeshGenerator(engine::GameObject* root,
                                                 std::shared_ptr<engine::Material> mat)
    : SubMeshGenerator(root, std::move(mat)) {
    mesh->SetName("Outside Mesh");
}

void OutsideSubMeshGenerator::GenerateMesh(std::span<CrossSectionFace> f, int validFaceCount) {
    BuildStrip(f, validFaceCount, 0);
}

void OutsideSubMeshGenerator::GenerateMeshKeeping(std::span<CrossSectionFace> f, int validFaceCount,
                                                  int unchangedFaceCount) {
    BuildStrip(f, validFaceCount, unchangedFaceCount);
}

void OutsideSubMeshGenerator::ForgetSlots(CrossSectionFace& face) {
    face.topLeftUpVertexInfo.index.reset();
    face.topRightUpVertexInfo.index.reset();
}

void OutsideSubMeshGenerator::EmitStripFace(std::span<CrossSectionFace> f, int i) {
    float d = f[i].DistanceToOriginAlongRoll();
    f[i].topLeftUpVertexInfo.uv = Vector2(0, d);
    f[i].topRightUpVertexInfo.uv = Vector2(1, d);
    if (i > 0)
        AddQuad(f[i].topLeftUpVertexInfo, f[i].topRightUpVertexInfo, f[i - 1].topRightUpVertexInfo,
                f[i - 1].topLeftUpVertexInfo);
}

// ----------------------------------------------------------------- inside

InsideSubMeshGenerator::InsideSubMeshGenerator(engine::GameObject* root,
                                               std::shared_ptr<engine::Material> mat)
    : SubMeshGenerator(root, std::move(mat)) {
    mesh->SetName("Inside Mesh");
}

void InsideSubMeshGenerator::GenerateMesh(std::span<CrossSectionFace> f, int validFaceCount) {
    BuildStrip(f, validFaceCount, 0);
}

void InsideSubMeshGenerator::GenerateMeshKeeping(std::span<CrossSectionFace> f, int validFaceCount,
                                                 int unchangedFaceCount) {
    BuildStrip(f, validFaceCount, unchangedFaceCount);
}

void InsideSubMeshGenerator::ForgetSlots(CrossSectionFace& face) {
    face.bottomLeftDownVertexInfo.index.reset();
    face.bottomRightDownVertexInfo.index.reset();
}

void InsideSubMeshGenerator::EmitStripFace(std::span<CrossSectionFace> f, int i) {
    float d = f[i].DistanceToOriginAlongRoll();
    f[i].bottomLeftDownVertexInfo.uv = Vector2(0, d);
    f[i].bottomRightDownVertexInfo.uv = Vector2(1, d);
    if (i > 0)
        AddQuad(f[i].bottomRightDownVertexInfo, f[i].bottomLeftDownVertexInfo,
                f[i - 1].bottomLeftDownVertexInfo, f[i - 1].bottomRightDownVertexInfo);
}

// ------------------------------------------------------------------- side

SideSubMeshGenerator::SideSubMeshGenerator(engine::GameObject* root, std::shared_ptr<engine::Material> mat)
    : SubMeshGenerator(root, std::move(mat)) {
    mesh->SetName("Side Mesh");
}

void SideSubMeshGenerator::GenerateMesh(std::span<CrossSectionFace> f, int validFaceCount) {
    BuildStrip(f, validFaceCount, 0);
}

void SideSubMeshGenerator::GenerateMeshKeeping(std::span<CrossSectionFace> f, int validFaceCount,
                                               int unchangedFaceCount) {
    BuildStrip(f, validFaceCount, unchangedFaceCount);
}

void SideSubMeshGenerator::ForgetSlots(CrossSectionFace& face) {
    face.bottomLeftLeftVertexInfo.index.reset();
    face.topLeftLeftVertexInfo.index.reset();
    face.bottomRightRightVertexInfo.index.reset();
    face.topRightRightVertexInfo.index.reset();
}

void SideSubMeshGenerator::EmitStripFace(std::span<CrossSectionFace> f, int i) {
    float d = f[i].DistanceToOriginAlongRoll();
    f[i].bottomLeftLeftVertexInfo.uv = Vector2(0, d);
    f[i].topLeftLeftVertexInfo.uv = Vector2(1, d);
    f[i].bottomRightRightVertexInfo.uv = Vector2(0, d);
    f[i].topRightRightVertexInfo.uv = Vector2(1, d);
    if (i > 0) {
        AddQuad(f[i].bottomLeftLeftVertexInfo, f[i].topLeftLeftVertexInfo, f[i - 1].topLeftLeftVertexInfo,
                f[i - 1].bottomLeftLeftVertexInfo);
        AddQuad(f[i - 1].bottomRightRightVertexInfo, f[i - 1].topRightRightVertexInfo,
                f[i].topRightRightVertexInfo, f[i].bottomRightRightVertexInfo);
    }
}

// --------------------------------------------------------------- terminal

TerminalSectionSubMeshGenerator::TerminalSectionSubMeshGenerator(engine::GameObject* root,
                                                                 std::shared_ptr<engine::Material> mat)
    : SubMeshGenerator(root, std::move(mat)) {
    // Same name as the side walls' mesh: the cap reads as part of the side.
    mesh->SetName("Side Mesh");
}

void TerminalSectionSubMeshGenerator::GenerateMesh(std::span<CrossSectionFace> f, int validFaceCount) {
    int n = ValidCount(f, validFaceCount);
    ClearMeshInfo();
    for (VertexInfo* v :
         {&bottomLeftVertexInfo, &topLeftVertexInfo, &topRightVertexInfo, &bottomRightVertexInfo})
        v->index.reset();
    if (n < 1) {
        // Nothing to cap: a roll without mesh content.
        SetUpMeshInfos();
        return;
    }
    const CrossSectionFace& last = f[n - 1];
    engine::Vector3 normal =
        engine::Cross(last.topRightRightVertexInfo.normal, last.topRightUpVertexInfo.normal);
    float v = last.DistanceToOriginAlongRoll();
    bottomLeftVertexInfo.normal = topLeftVertexInfo.normal = topRightVertexInfo.normal =
        bottomRightVertexInfo.normal = normal;
    bottomLeftVertexInfo.uv = Vector2(0, v);
    topLeftVertexInfo.uv = Vector2(1, v);
    topRightVertexInfo.uv = Vector2(1, v);
    bottomRightVertexInfo.uv = Vector2(0, v);
    bottomLeftVertexInfo.position = last.bottomLeftLeftVertexInfo.position;
    topLeftVertexInfo.position = last.topLeftLeftVertexInfo.position;
    topRightVertexInfo.position = last.topRightRightVertexInfo.position;
    bottomRightVertexInfo.position = last.bottomRightRightVertexInfo.position;
    AddQuad(bottomRightVertexInfo, topRightVertexInfo, topLeftVertexInfo, bottomLeftVertexInfo);
    SetUpMeshInfos();
}

}  // namespace game
