// One growing roll: the curled shaving in front of the shovel's blade.
//
// The roll is a strip of rectangular cross-section wound into a widening
// spiral about the local x axis of `meshRoot`. Every frame the paring
// component grows it by some degrees; the generator then places every
// cross-section face from angle 0 to the new total angle and builds the
// four surface meshes. Faces, records, lists and meshes are reused, so once
// the face list has reached its size a rebuild allocates nothing.
//
// A rebuild from scratch costs in proportion to the face count. Growth is
// the common case and leaves every face but the last one (shortened to land
// on the old angle) as it was, so a growth with unchanged setting values
// re-places only the growing end and the sub-meshes extend their lists from
// there; the result is bit for bit that of a rebuild from scratch, which is
// still taken when the roll shrank, a setting value changed or a mesh was
// edited by someone else.
//
// Data flow: GenerateDegreeDelta -> FullRegenerateToDegree (faces) ->
// the four SubMeshGenerators (meshes). When the player lets go,
// GenerateThrowOutRoll turns the root into a physical object (convex mesh
// colliders from the outside and side meshes, a rigid body, a Roll) that the
// roll manager takes over. Disposing instead destroys the four child
// objects and their meshes (the shovel broke while the roll was growing).
//
// With a roll pool current, the roll grows in the room the pool lends (its
// lists sized while the level loaded for the longest roll the level allows)
// and gives it back at the throw or disposal.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/data/RollGenerateSetting.h"
#include "game/roll/CrossSectionFace.h"
#include "game/roll/RollParts.h"
#include "game/roll/SubMeshGenerator.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class MeshCollider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class Roll;
class RollPool;

class RollMeshGenerator {
public:
    /// 2π as the 32-bit constant the arc lengths are computed with.
    static constexpr float kTwoPi = engine::kTwoPi;
    /// Most cross-sections one roll may have (a 720 degree roll every degree has 721).
    static constexpr float kMaxFaces = 200000;
    /// Steps the thrown roll's collision hull samples the outer turn in.
    static constexpr int kHullTurnSamples = 24;

    /// Creates the four child objects and fires OnRollStartGenerate (when the
    /// framework is up). No mesh content exists until the first growth.
    RollMeshGenerator(engine::Transform* meshRoot, std::shared_ptr<RollGenerateSetting> generateSetting);
    /// The same on the parts of a retired roll (see RollParts): its objects,
    /// meshes and lists are made ready as new ones would be, so the roll grows
    /// and is thrown exactly as one made afresh.
    RollMeshGenerator(std::unique_ptr<RollParts> parts, std::shared_ptr<RollGenerateSetting> generateSetting);
    /// A spare for the roll pool: made as a roll would be, but announced to
    /// nobody and growing in lists of its own (see RollPool::Prepare).
    static std::unique_ptr<RollMeshGenerator> MakeSpare(engine::Transform* meshRoot,
                                                        std::shared_ptr<RollGenerateSetting> generateSetting);
    virtual ~RollMeshGenerator();
    RollMeshGenerator(const RollMeshGenerator&) = delete;
    RollMeshGenerator& operator=(const RollMeshGenerator&) = delete;

    /// A builder is made for every roll and dropped at its throw: the memory
    /// of the last few is kept for the next ones.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    /// Grows by `degreeDelta` degrees and rebuilds; handles the width pop-out.
    void GenerateDegreeDelta(float degreeDelta);
    /// Rebuilds all four meshes for a roll grown to `degree` degrees. When
    /// the roll only grew since the last rebuild and the setting values are
    /// the same, only the growing end is re-placed and re-emitted; the faces,
    /// meshes and read-outs are bit for bit those of a rebuild from scratch.
    void FullRegenerateToDegree(float degree);
    /// Makes every rebuild start from scratch (tests compare both ways).
    void SetAlwaysFullRebuild(bool always) { alwaysFullRebuild = always; }
    /// Trapezoid estimate of the arc between two radii over `degreeDelta` degrees.
    static float CalculateArcLength(float startRadius, float endRadius, float degreeDelta);
    /// The turn, in degrees, that rolls `distance` units of stick onto a roll
    /// of `outerRadius`: the arc on its outer circumference, a turn at most.
    static float DegreeForDistance(float outerRadius, float distance) {
        if (!(distance > 0)) return 0;
        return outerRadius > 0 ? std::min(distance / (outerRadius * kTwoPi) * 360, 360.0f) : 360.0f;
    }
    /// The strip's thickness and inner radius where the roll has turned
    /// `degree` degrees (t and r of the regeneration, evaluated in its order).
    static float ThicknessAt(float degree, float T, float tMin, float tMax) {
        const float t = (degree * T) / 360.0f;
        return t < tMin ? tMin : (t > tMax ? tMax : t);
    }
    static float InnerRadiusAt(float degree, float R, float V) { return ((degree * V) / 360.0f + R) * degree / 360.0f; }

    /// Makes the roll physical; null (and an error logged) on a second call.
    Roll* GenerateThrowOutRoll();
    /// Destroys the four child objects and meshes; the root stays. A second call does nothing.
    virtual void Dispose();

    engine::GameObject* CreateChildObject(const std::string& objectName);
    engine::GameObject* CreateChildObject(const std::string& objectName, engine::Transform* parent);

    /// What handles to this generator check. Event records and labels hold
    /// a generator across frames, while its owner may destroy it with the throw.
    const engine::HandleSlot& LifeSlot() const { return life; }

    /// Null once the root object is gone.
    engine::Transform* MeshRoot() const;
    const std::shared_ptr<RollGenerateSetting>& GenerateSetting() const { return generateSetting; }
    /// Radial direction of the growing end, in world space (rotation only).
    engine::Vector3 CurrentTermianalFaceTangent() const;
    float CurrentInnerRadius() const { return currentInnerRadius; }
    float CurrentThickness() const { return currentThickness; }
    float CurrentOuterRadius() const { return currentInnerRadius + currentThickness; }
    engine::Rigidbody* RollRigidbody() const;

    // Read-outs for the roll's owner, tests and tools.
    float GeneratedDegree() const { return generatedDegree; }
    float CurrentRollLength() const { return currentRollLength; }
    engine::Vector3 CurrentSectionDirection() const { return currentSectionDirection; }
    /// Whether the roll grows in a room lent by the roll pool.
    bool GrowsInLentRoom() const { return roomLender != nullptr; }
    /// Faces placed by the last regeneration (the list may hold more, stale).
    int ValidFaceCount() const { return validFaceCount; }
    /// Faces the last regeneration kept from the one before (0: from scratch).
    int LastKeptFaceCount() const { return lastKeptFaceCount; }
    const std::vector<CrossSectionFace>& CrossSectionFaces() const { return crossSectionFaceList; }
    bool IsColliderGenerated() const { return isColliderGenerated; }
    /// What the thrown roll's convex colliders are built from: the spiral's
    /// centre and the outer corners of the outer turn, sampled in
    /// kHullTurnSamples steps (all of them for a shorter roll). Everything
    /// wound before the outer turn lies inside their hull.
    void CollectHullPoints(std::vector<engine::Vector3>& out) const;
    bool IsScaleUp() const { return isScaleUp; }
    const OutsideSubMeshGenerator* Outside() const { return outsideSubMeshGenerator.get(); }
    const InsideSubMeshGenerator* Inside() const { return insideSubMeshGenerator.get(); }
    const SideSubMeshGenerator* Side() const { return sideSubMeshGenerator.get(); }
    const TerminalSectionSubMeshGenerator* Terminal() const { return terminalSectionSubMeshGenerator.get(); }

private:
    /// The setting values a regeneration samples with.
    struct Sampling {
        float f, w, tMin, tMax, R, V, T;
        static Sampling Of(const RollGenerateSetting& setting);
        bool SameBits(const Sampling& other) const;
    };
    /// Places faces from list entry `n` on, the previous angle being `p`,
    /// with currentInnerRadius and currentRollLength as the loop has them
    /// before that face; returns the face count.
    int PlaceFaces(const Sampling& s, float D, int n, float p);
    engine::MeshCollider* AddConvexCollider(SubMeshGenerator& generator, engine::MeshCollider* kept, int layer,
                                            const std::vector<engine::Vector3>& hull);
    /// Fires OnRollStartGenerate (when the framework is up).
    void AnnounceStart();
    struct Spare {};
    RollMeshGenerator(Spare, engine::Transform* meshRoot, std::shared_ptr<RollGenerateSetting> generateSetting);
    /// Makes the root's four surface objects and their builders.
    void CreateSurfaces();
    /// Grows in the current roll pool's room, when it has one to lend.
    void BorrowRoom();
    /// Gives the room back, the meshes moving into their own storage again
    /// (`keepMeshes`) or emptied (a roll that goes away).
    void ReturnRoom(bool keepMeshes);

    engine::Ref<engine::GameObject> meshRoot;
    std::shared_ptr<RollGenerateSetting> generateSetting;
    std::vector<CrossSectionFace> crossSectionFaceList;
    std::unique_ptr<OutsideSubMeshGenerator> outsideSubMeshGenerator;
    std::unique_ptr<InsideSubMeshGenerator> insideSubMeshGenerator;
    std::unique_ptr<SideSubMeshGenerator> sideSubMeshGenerator;
    std::unique_ptr<TerminalSectionSubMeshGenerator> terminalSectionSubMeshGenerator;
    engine::Vector3 currentSectionDirection{0, 1, 0};
    float currentInnerRadius = 0;
    float currentThickness = 0;
    float currentRollLength = 0;
    float generatedDegree = 0;
    bool isColliderGenerated = false;
    engine::Ref<engine::Rigidbody> rollRigidbody;
    bool isScaleUp = false;
    int validFaceCount = 0;
    bool disposed = false;
    bool alwaysFullRebuild = false;
    /// The pool whose room this roll grows in; null when it grows in its own lists.
    RollPool* roomLender = nullptr;
    int lastKeptFaceCount = 0;
    /// The hull list and, on reused parts, the thrown roll's components; the
    /// rest of the parts are the members above until the throw hands them on.
    std::unique_ptr<RollParts> parts;
    /// The last regeneration and the loop's values just before its last
    /// face: where a growth with the same sampling resumes.
    struct LastBuild {
        bool valid = false;
        float degree = 0;
        Sampling sampling{};
        int lastFace = 0;
        float angleBefore = 0, innerRadiusBefore = 0, rollLengthBefore = 0;
    } lastBuild;
    /// Last, so handles read null before any other member goes.
    engine::HandleSlot life;
};

}  // namespace game
