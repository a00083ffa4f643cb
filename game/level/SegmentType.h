// What kind of segment a template is. Carried as data only: the generators
// decide by the name list a template was drawn from, not by this value.
#pragma once

#include <cstdint>

namespace game {

enum class SegmentType : int32_t {
    Normal = 0,
    Special = 1,
    End = 2,
};

}  // namespace game
