// A graphic that draws nothing but takes touches over its rectangle: the
// invisible touch target behind full-screen or oversized touch areas.
#pragma once

#include "engine/ui/Graphic.h"

namespace engine {

class InvisibleGraphic : public Graphic {
public:
    bool DrawsNothing() const override { return true; }
};

}  // namespace engine
