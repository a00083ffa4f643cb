// The level distance table's bytes.
#include "fuzz/FuzzSupport.h"
#include "game/data/LevelDistanceTable.h"

#include <climits>
#include <cmath>

using namespace curlwood::fuzz;
using game::LevelDistanceTable;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietLog log;
    std::vector<std::string> errors;
    for (const auto& row : LevelDistanceTable::Decode(Bytes(data, size), errors))
        Check(std::isfinite(row.CompleteDistance) && row.CompleteDistance > 0, "a row no level could finish");
    // Its result is not used; the lookups below check what it leaves behind.
    LevelDistanceTable::Parse(Bytes(data, size));
    // Whatever the bytes were, each level must get a finite, positive distance, including zero,
    // negatives and both ends of the int range.
    for (int level : {INT_MIN, -1, 0, 1, 2, 7, 1000, INT_MAX}) {
        float d = LevelDistanceTable::GetCompleteDistance(level);
        Check(std::isfinite(d) && d > 0, "a distance no level could finish");
    }
    return 0;
}
