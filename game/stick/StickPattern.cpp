// Stick pattern: segment hooks and the shovel's paring calls.
#include "game/stick/StickPattern.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace game {

engine::Transform* StickPattern::GrooveMeshParent() const {
    return grooveMeshParent ? grooveMeshParent : transform();
}

void StickPattern::OnSegmentShow() {
    // A reused instance may still hold the last showing's stretches: they are put away for reuse.
    if (grooveGenerator)
        grooveGenerator->Dispose();
    else
        grooveGenerator = std::make_unique<StickGrooveGenerator>(this);
    shown = true;
    // The generator reads length, depth, width and materials back from this pattern during the
    // call, so the template fields have to be filled in before the segment is first shown.
    grooveGenerator->GenerateInitGrooveMesh();
}

void StickPattern::OnSegmentHide() {
    if (grooveGenerator) grooveGenerator->Dispose();
    shown = false;
}

void StickPattern::OnDestroy() {
    // Hiding first clears the shown flag, so GrooveGenerator() already answers null when the
    // generator is destroyed on the next line.
    OnSegmentHide();
    grooveGenerator.reset();
}

float StickPattern::LocalZ(engine::Vector3 worldPosition) const {
    return transform()->InverseTransformPoint(worldPosition).z;
}

bool StickPattern::CheckShown(const char* operation) const {
    if (shown && grooveGenerator) return true;
    engine::Log::Error("StickPattern {}: {} on a pattern that is not shown",
                       gameObject() ? gameObject()->Name() : std::string(), operation);
    return false;
}

void StickPattern::StartPareAtPosition(engine::Vector3 parePosition, float paringDownDepth) {
    if (!CheckShown("StartPareAtPosition")) return;
    grooveGenerator->StartParingGrooveAtPosition(LocalZ(parePosition), paringDownDepth);
}

void StickPattern::ParingAtPosition(engine::Vector3 paringWorldPosition, float paringDownDepth) {
    if (!CheckShown("ParingAtPosition")) return;
    // The generator moves the pared floor only for depths up to grooveDepth, yet shrinks the lid
    // at any depth. A depth of 3 with a 2.159 channel becomes 2.159 and passes; unclamped, the lid
    // would retreat with no floor behind it.
    float depth = std::min(paringDownDepth, grooveDepth);
    grooveGenerator->ParingGroove(LocalZ(paringWorldPosition), depth);
}

void StickPattern::StopParing(bool pareRemainGroove) {
    if (!CheckShown("StopParing")) return;
    if (pareRemainGroove) {
        // This must come before StopParingGroove, which drops the stretch being extended. With
        // length 10, pared [3, 7] becomes [3, 10] and the lid shrinks to nothing before it is put
        // away.
        grooveGenerator->ParingGroove(patternLength);
        grooveGenerator->HideLastNormalGrooveMesh();
    }
    grooveGenerator->StopParingGroove();
}

}  // namespace game
