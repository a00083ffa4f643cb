// A piece of a level segment that reacts when its segment is created, shown
// or hidden. Hidden segments are reused, so every show must bring the
// element back to a fresh state.
#pragma once

#include "engine/core/Component.h"

namespace game {

class LevelSegmentElement : public engine::Behaviour {
public:
    /// Once, when the segment instance is created.
    virtual void OnSegmentInit() = 0;
    /// Every time the segment is shown.
    virtual void OnSegmentShow() = 0;
    /// Every time the segment is hidden.
    virtual void OnSegmentHide() = 0;
};

/// A segment element the shovel collects by reaching it (a coin): the
/// shovel's check knows only this, not what the level puts there.
class PickableSegmentElement : public LevelSegmentElement {
public:
    /// Collects it unconditionally; the element keeps itself from being picked twice.
    virtual void OnPicked() = 0;
};

/// A segment element that a repaired shovel knocks away (a crate, a wall):
/// the shovel's repair knows only this, not what the level puts there.
class KnockableSegmentElement : public LevelSegmentElement {
public:
    /// Breaks it with its own smash, once; one already knocked away stays as it is.
    virtual void KnockAway() = 0;
};

}  // namespace game
