// A graphic that draws nothing but takes part in touch hit-testing over its
// rectangle: the invisible touch target of full-screen or oversized areas.
#pragma once

#include "engine/ui/Graphic.h"

namespace game {

class EmptyButton : public engine::Graphic {
public:
    /// No vertices: the renderer skips it, the hit-test does not.
    bool DrawsNothing() const override { return true; }
};

}  // namespace game
