// The levels a balance run plays, written the way a designer types them:
// "1-30", "3", "1,4-6". Parsed into a sorted list without repeats.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace balance {

class LevelRange {
public:
    /// Highest level number accepted (the game's own bound).
    static constexpr int kMaxLevel = 1000000;
    /// Fills `levels` (sorted, unique) from `text`; on a bad range returns
    /// false with `error` naming the part at fault.
    static bool Parse(std::string_view text, std::vector<int>& levels, std::string& error);
};

}  // namespace balance
