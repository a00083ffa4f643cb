// The life of a pattern's groove while it is shown:
//   shown            lid [0, L]
//   blade down at z0 frozen lid [lid start, z0] (hidden if z0 snapped to 0),
//                    pared [z0, z0], lid [z0, L]
//   each frame at z  pared [z0, z], lid [z, L]
//   blade up         the pared stretch stops growing; a later start freezes the gap
//   left the pattern pared runs on to L, the lid goes
//   hidden           every stretch goes
#include "game/stick/StickGrooveGenerator.h"

#include "engine/core/Log.h"
#include "game/stick/StickPattern.h"

namespace game {

StickGrooveGenerator::StickGrooveGenerator(StickPattern* owner) : ownerPattern(owner) {}

StickGrooveGenerator::~StickGrooveGenerator() {
    Dispose();
}

GrooveMesh* StickGrooveGenerator::AddStretch(bool pared) {
    auto stretch = std::make_unique<GrooveMesh>(
        ownerPattern->GrooveMeshParent(), ownerPattern->GrooveDepth(), ownerPattern->GrooveWidth(),
        pared ? ownerPattern->GrooveParedMaterial() : ownerPattern->GrooveNormalMaterial());
    GrooveMesh* raw = stretch.get();
    grooveMeshList.push_back(std::move(stretch));
    return raw;
}

void StickGrooveGenerator::GenerateInitGrooveMesh() {
    GrooveMesh* lid = AddStretch(false);
    lid->SetMeshVertexPosition(0, ownerPattern->PatternLength());
    currentNormalGrooveMesh = lid;
}

void StickGrooveGenerator::StartParingGrooveAtPosition(float z, float d) {
    if (!currentNormalGrooveMesh) {
        // The lid went when the shovel left this pattern; it does not come back.
        engine::Log::Warning("StickGrooveGenerator: start of paring at {} on a pattern already left", z);
        return;
    }
    // A start within half a unit of the beginning, or before it, begins at it.
    if (z < 0.5f) z = 0;

    GrooveMesh* frozen = AddStretch(false);
    frozen->SetMeshVertexPosition(currentNormalGrooveMesh->StartLocalPositionZ(), z);
    if (engine::Approximately(z, 0.0f)) frozen->SetVisible(false);

    GrooveMesh* pared = AddStretch(true);
    pared->SetMeshVertexPosition(z, z);
    pared->SetMeshVertexStartDepth(d);
    currentParingGrooveMesh = pared;

    currentNormalGrooveMesh->SetMeshVertexStartPosition(z);
}

void StickGrooveGenerator::ParingGroove(float z, float depth) {
    if (!currentParingGrooveMesh) return;
    if (currentNormalGrooveMesh) currentNormalGrooveMesh->SetMeshVertexStartPosition(z);
    if (depth <= ownerPattern->GrooveDepth()) {
        currentParingGrooveMesh->SetMeshVertexEndPosition(z);
        currentParingGrooveMesh->SetMeshVertexEndDepth(depth);
    }
}

void StickGrooveGenerator::ParingGroove(float z) {
    if (!currentParingGrooveMesh) return;
    if (currentNormalGrooveMesh) currentNormalGrooveMesh->SetMeshVertexStartPosition(z);
    currentParingGrooveMesh->SetMeshVertexEndPosition(z);
}

void StickGrooveGenerator::HideLastNormalGrooveMesh() {
    if (!currentNormalGrooveMesh) return;
    currentNormalGrooveMesh->Dispose();
    // Still in the list (disposing again there does nothing), but no longer
    // a lid to shrink or to freeze from.
    currentNormalGrooveMesh = nullptr;
}

void StickGrooveGenerator::Dispose() {
    for (auto& stretch : grooveMeshList) stretch->Dispose();
    grooveMeshList.clear();
    grooveMeshList.shrink_to_fit();
    currentNormalGrooveMesh = nullptr;
    currentParingGrooveMesh = nullptr;
}

}  // namespace game
