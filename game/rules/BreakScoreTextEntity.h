// The points of a smashed block: the number rises from where the block was
// and fades out over `floatingDuration`, facing the screen, then hides
// itself. Any number of them can float at once.
#pragma once

#include "engine/core/Math.h"
#include "game/entities/EntityLogic.h"

namespace engine {
class TextMesh;
}

namespace game {

class BreakScoreTextEntity : public EntityLogic {
public:
    void OnShow(const framework::UserData& userData) override;
    void OnHide(bool isShutdown, const framework::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

    void ShowScore(engine::Vector3 position, int score);

    /// Template data.
    engine::TextMesh* scoreText = nullptr;
    float floatingUpDistance = 1.5f;  ///< world units
    float floatingDuration = 2.0f;    ///< seconds
};

}  // namespace game
