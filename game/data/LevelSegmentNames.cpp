/*
 * Draws a random name from one of three lists; the public getters differ only in the list they
 * hand to Pick and in the name it logs when that list is empty.
 */
#include "game/data/LevelSegmentNames.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {

const std::string& LevelSegmentNames::Pick(const std::vector<std::string>& list, const char* listName) {
    // Static because Pick answers by reference: a local string would be gone before the caller
    // could read it.
    static const std::string empty;
    if (list.empty()) {
        engine::Log::Error("LevelSegmentNames: {} is empty; no segment name to draw", listName);
        return empty;
    }
    int i = engine::Random::Range(0, static_cast<int>(list.size()));
    return list[static_cast<size_t>(i)];
}

const std::string& LevelSegmentNames::GetRandomNormalSegmentName() const {
    return Pick(normalSegmentNameList, "normalSegmentNameList");
}
const std::string& LevelSegmentNames::GetRandomSpecialSegmentName() const {
    return Pick(specialSegmentNameList, "specialSegmentNameList");
}
const std::string& LevelSegmentNames::GetRandomEndSegmentName() const {
    return Pick(endSegmentNameList, "endSegmentNameList");
}

}  // namespace game
