// Splits one shown stick pattern's groove into stretches while the shovel
// pares it: behind the blade the pared stretch (floor lowered by the paring
// depth), ahead of it the lid flush with the surface, which shrinks as the
// blade advances; gaps passed with the blade up stay behind as frozen lid
// stretches. Positions are the pattern's local z.
#pragma once

#include "game/stick/GrooveMesh.h"

#include <memory>
#include <vector>

namespace game {

class StickPattern;

class StickGrooveGenerator {
public:
    explicit StickGrooveGenerator(StickPattern* ownerPattern);
    ~StickGrooveGenerator();
    StickGrooveGenerator(const StickGrooveGenerator&) = delete;
    StickGrooveGenerator& operator=(const StickGrooveGenerator&) = delete;

    /// One flat lid over the whole pattern.
    void GenerateInitGrooveMesh();
    /// Blade down at `localPositionZ` (snapped to 0 within half a unit of the start).
    void StartParingGrooveAtPosition(float localPositionZ, float paringDownDepth);
    /// The rest of the pattern pared at once: ends keep their depths.
    void ParingGroove(float paringPositionZ);
    /// One frame of paring at `paringPositionZ`, floor end at `paringDepth`.
    void ParingGroove(float paringPositionZ, float paringDepth);
    void StopParingGroove() { currentParingGrooveMesh = nullptr; }
    /// Disposes the lid ahead of the blade, if any.
    void HideLastNormalGrooveMesh();
    /// Puts every stretch of this showing away (hidden, kept for the next showing).
    void Dispose();

    GrooveMesh* CurrentNormalGrooveMesh() const { return currentNormalGrooveMesh; }
    GrooveMesh* CurrentParingGrooveMesh() const { return currentParingGrooveMesh; }
    /// Every stretch of this showing, in the order they were taken.
    const std::vector<std::unique_ptr<GrooveMesh>>& GrooveMeshList() const { return grooveMeshList; }

private:
    /// A lid and two paring starts' stretches.
    static constexpr size_t kStretchesAtHand = 5;
    /// Room in the list of a showing's stretches: a lid and thirty starts
    /// (a pattern pared in short strokes), so the list does not grow in play.
    static constexpr size_t kListRoom = 64;
    /// Put-away stretches a pattern keeps for its next showing (a lid and
    /// one start's two); the rest go to the shared pool.
    static constexpr size_t kStretchesKept = 3;
    GrooveMesh* AddStretch(bool pared);

    StickPattern* ownerPattern;
    std::vector<std::unique_ptr<GrooveMesh>> grooveMeshList;
    /// Stretches of earlier showings, hidden, taken again before a new one is
    /// made; at most kStretchesKept, the rest go to the pool every pattern shares.
    std::vector<std::unique_ptr<GrooveMesh>> spareGrooveMeshList;
    GrooveMesh* currentNormalGrooveMesh = nullptr;
    GrooveMesh* currentParingGrooveMesh = nullptr;
};

}  // namespace game
