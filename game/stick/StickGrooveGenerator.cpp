// The life of a pattern's groove while it is shown:
//   shown            lid [0, L]
//   blade down at z0 frozen lid [lid start, z0] (hidden if z0 snapped to 0),
//                    pared [z0, z0], lid [z0, L]
//   each frame at z  pared [z0, z], lid [z, L]
//   blade up         the pared stretch stops growing; a later start freezes the gap
//   left the pattern pared runs on to L, the lid goes
//   hidden           every stretch goes
#include "game/stick/StickGrooveGenerator.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/stick/StickPattern.h"

namespace game {

namespace {
/// Stretches put away beyond what each pattern keeps at hand, shared by every
/// pattern: one pared in more strokes than before takes them from here
/// instead of making new ones. A component on a hidden object that outlives
/// scenes, so it goes with the engine; a stretch whose object went with its
/// segment is dropped when met.
class GrooveStretchPool : public engine::Component {
public:
    static constexpr size_t kRoom = 256;
    std::vector<std::unique_ptr<GrooveMesh>> spares;

    static GrooveStretchPool* Current() {
        static engine::Ref<GrooveStretchPool> current;
        if (GrooveStretchPool* pool = current.Get()) return pool;
        if (!engine::Engine::Instance()) return nullptr;
        engine::GameObject* go = engine::GameObject::Create("Groove stretch pool");
        engine::GameObject::DontDestroyOnLoad(go);
        go->SetActive(false);
        auto* pool = go->AddComponent<GrooveStretchPool>();
        pool->spares.reserve(kRoom);
        current = pool;
        return pool;
    }
};
}  // namespace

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
    GrooveStretchPool* shared = stretch ? nullptr : GrooveStretchPool::Current();
    while (shared && !shared->spares.empty() && !stretch) {
        stretch = std::move(shared->spares.back());
        shared->spares.pop_back();
        if (!stretch->Reuse(ownerPattern->GrooveMeshParent(), ownerPattern->GrooveDepth(),
                            ownerPattern->GrooveWidth(), material))
            stretch.reset();  // gone with its last pattern's segment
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
        grooveMeshList.reserve(kListRoom);
        // Stretches from the shared pool come to this parent as they are taken.
        if (engine::Transform* parent = ownerPattern->GrooveMeshParent())
            parent->ReserveChildren(static_cast<size_t>(parent->ChildCount()) + kListRoom);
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
    GrooveStretchPool* shared = nullptr;
    for (auto& stretch : grooveMeshList) {
        stretch->PutAway();
        if (spareGrooveMeshList.size() < kStretchesKept) {
            spareGrooveMeshList.push_back(std::move(stretch));
            continue;
        }
        if (!shared) shared = GrooveStretchPool::Current();
        if (shared && shared->spares.size() < shared->spares.capacity())
            shared->spares.push_back(std::move(stretch));
        else
            stretch->Dispose();  // more put away than any level needs at once
    }
    grooveMeshList.clear();  // keeps its room for the next showing
    currentNormalGrooveMesh = nullptr;
    currentParingGrooveMesh = nullptr;
}

}  // namespace game
