// Global tuning: level streaming distances, segment runs, score rate,
// vibration spacing.
#pragma once

namespace game {

// Holds plain tuning values behind read-only getters; the fields are public so the setting parser
// can fill them directly. The initialisers double as defaults: a member that the setting file
// omits or gets wrong keeps the number written here.
class GameSetting {
public:
    float FirstSegmentPositionZ() const { return firstSegmentPositionZ; }
    float SegmentShowDistance() const { return segmentShowDistance; }
    float SegmentHideDistance() const { return segmentHideDistance; }
    int NormalSegmentMinSequence() const { return normalSegmentMinSequence; }
    int NormalSegmentMaxSequence() const { return normalSegmentMaxSequence; }
    int ScoreIncreaseTimePerSeconds() const { return scoreIncreaseTimePerSeconds; }
    int ScoreMultipleIncreasePerScoreIncreaseCount() const { return scoreMultipleIncreasePerScoreIncreaseCount; }
    float VibrationInterval() const { return vibrationInterval; }

    float firstSegmentPositionZ = 100;
    float segmentShowDistance = 100;
    float segmentHideDistance = 50;
    // Parsing keeps this at least 1 and not above the maximum below; a reversed pair goes back to
    // 1 and 8 together.
    int normalSegmentMinSequence = 1;
    int normalSegmentMaxSequence = 8;
    int scoreIncreaseTimePerSeconds = 12;
    int scoreMultipleIncreasePerScoreIncreaseCount = 12;
    float vibrationInterval = 0.2f;  ///< seconds
};

}  // namespace game
