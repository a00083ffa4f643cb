// The level distance table: for each level number, the paring distance
// that completes it. Parsed from the binary "LevelDistance" table asset:
//
//     int32 count, then count rows of { int32 Id, float32 CompleteDistance },
//     little-endian, no padding; bytes after the last row are ignored.
//
// The bytes come from outside, so a malformed file (no rows, a repeated Id,
// fewer bytes than its count promises, a distance that is not a positive
// number) is reported and the sound rows are kept; nothing is ever read past
// the end. Levels without a row of their own use the last row in file order.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace game {

class LevelDistanceTable {
public:
    struct Value {
        int Id = 0;
        float CompleteDistance = 0;  ///< world units pared to complete level Id
    };

    /// What a lookup answers when the table holds no rows at all.
    static constexpr float kFallbackCompleteDistance = 100;

    /// Replaces the table with the rows of `bytes`; errors go to the log.
    static void Parse(std::string_view bytes);

    /// The distance of `level`: its own row, else the last row in file order,
    /// else (an empty table, with an error) kFallbackCompleteDistance.
    static float GetCompleteDistance(int level);

    /// Decodes without touching the table: the sound rows in file order, and
    /// one message per fault (empty when the file is well formed).
    static std::vector<Value> Decode(std::string_view bytes, std::vector<std::string>& errors);
    /// The file bytes of `rows`.
    static std::string Encode(const std::vector<Value>& rows);

    // Rows in file order, and by Id. Filled by Parse; read by level progress.
    static inline std::vector<Value> valueList;
    static inline std::unordered_map<int, Value> valueDic;
};

}  // namespace game
