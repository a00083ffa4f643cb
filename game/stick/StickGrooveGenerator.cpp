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
    for (auto& stretch : grooveMeshList) stretch->Dispose();
    for (auto& stretch : spareGrooveMeshList) stretch->Dispose();
}

GrooveMesh* StickGrooveGenerator::AddStretch(bool pared) {
    const auto& material = pared ? ownerPattern->GrooveParedMaterial() : ownerPattern->GrooveNormalMaterial();
    std::unique_ptr<GrooveMesh> stretch;
    // Every showing of a reused segment cuts the same few stretches: take them again.
    while (!spareGrooveMeshList.empty() && !stretch) {
        stretch = std::move(spareGrooveMeshList.back());
        spareGrooveMeshList.pop_back();
        if (!stretch->Reuse(ownerPattern->GrooveMeshParent(), ownerPattern->GrooveDepth(),
                            ownerPattern->GrooveWidth(), material))
            stretch.reset();  // its object went with someone else's: make a new one
    }
    if (!stretch)
        stretch = std::make_unique<GrooveMesh>(ownerPattern->GrooveMeshParent(), ownerPattern->GrooveDepth(),
                                               ownerPattern->GrooveWidth(), material);
    GrooveMesh* raw = stretch.get();
    grooveMeshList.push_back(std::move(stretch));
    return raw;
}

void StickGrooveGenerator::GenerateInitGrooveMesh() {
    GrooveMesh* lid = AddStretch(false);
    if (grooveMeshList.size() == 1 && spareGrooveMeshList.empty()) {
        // First showing: room for a lid and two paring starts, and the two
        // stretches the first start cuts made now, hidden, so that paring
        // this pattern makes no objects while the level plays.
        grooveMeshList.reserve(kStretchesAtHand);
        spareGrooveMeshList.reserve(kStretchesAtHand);
        for (int i = 0; i < 2; ++i) {
            auto spare = std::make_unique<GrooveMesh>(
                ownerPattern->GrooveMeshParent(), ownerPattern->GrooveDepth(), ownerPattern->GrooveWidth(),
                ownerPattern->GrooveNormalMaterial());
            spare->PutAway();
            spareGrooveMeshList.push_back(std::move(spare));
        }
    }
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
    currentNormalGrooveMesh->PutAway();
    // Still in the list (putting away again there does nothing), but no longer
    // a lid to shrink or to freeze from.
    currentNormalGrooveMesh = nullptr;
}

void StickGrooveGenerator::Dispose() {
    for (auto& stretch : grooveMeshList) {
        stretch->PutAway();
        spareGrooveMeshList.push_back(std::move(stretch));
    }
    grooveMeshList.clear();  // keeps its room for the next showing
    currentNormalGrooveMesh = nullptr;
    currentParingGrooveMesh = nullptr;
}

}  // namespace game
