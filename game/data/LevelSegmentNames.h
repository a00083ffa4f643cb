// The segment names the level generators draw from (appended to
// "LevelSegment/").
#pragma once

#include <string>
#include <vector>

namespace game {

class LevelSegmentNames {
public:
    /// A uniformly drawn entry; an empty list logs an error and answers "".
    const std::string& GetRandomNormalSegmentName() const;
    const std::string& GetRandomSpecialSegmentName() const;
    const std::string& GetRandomEndSegmentName() const;

    std::vector<std::string> normalSegmentNameList;
    std::vector<std::string> specialSegmentNameList;
    std::vector<std::string> endSegmentNameList;

private:
    static const std::string& Pick(const std::vector<std::string>& list, const char* listName);
};

}  // namespace game
