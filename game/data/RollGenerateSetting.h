// How a paring roll grows: width, thickness and radius growth, sampling
// step, materials. Templates of stick patterns reference one each; the
// values are designer data, read-only while the game runs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Material;
}

namespace game {

class RollGenerateSetting {
public:
    using DataChanged = std::function<void()>;

    // Nothing in the game raises or hears these; kept for tools that edit values live.
    void SubscribeDataChanged(DataChanged callback) { onDataChanged.push_back(std::move(callback)); }
    void UnsubscribeDataChanged() { onDataChanged.clear(); }

    float RollWidth() const { return rollWidth; }
    float MinThickness() const { return minThickness; }
    float MaxThickness() const { return maxThickness; }
    float RadiusIncreasePerRound() const { return radiusIncreasePerRound; }
    float RadiusIncreaseValueIncreasePerRound() const { return radiusIncreaseValueIncreasePerRound; }
    float ThicknessIncreasePerRound() const { return thicknessIncreasePerRound; }
    float MeshFragmentDegree() const { return meshFragmentDegree; }
    bool IsEndRoll() const { return isEndRoll; }
    const std::shared_ptr<engine::Material>& RollOutsideMaterial() const { return rollOutsideMaterial; }
    const std::shared_ptr<engine::Material>& RollInsideMaterial() const { return rollInsideMaterial; }
    const std::shared_ptr<engine::Material>& RollSideMaterial() const { return rollSideMaterial; }
    const std::shared_ptr<engine::Material>& RollTerminalFaceMaterial() const {
        return rollTerminalFaceMaterial;
    }
    float InitialScaleX() const { return initialScaleX; }
    float ScaleXToOneWhenGenerateAngleReach() const { return scaleXToOneWhenGenerateAngleReach; }

    std::vector<DataChanged> onDataChanged;
    float rollWidth = 1;
    float minThickness = 0.1f;
    float maxThickness = 1;
    float radiusIncreasePerRound = 0.1f;
    float radiusIncreaseValueIncreasePerRound = 1;
    float thicknessIncreasePerRound = 0.1f;
    float meshFragmentDegree = 1;  ///< degrees between cross-sections
    bool isEndRoll = false;
    std::shared_ptr<engine::Material> rollOutsideMaterial;
    std::shared_ptr<engine::Material> rollInsideMaterial;
    std::shared_ptr<engine::Material> rollSideMaterial;
    std::shared_ptr<engine::Material> rollTerminalFaceMaterial;
    float initialScaleX = 0.5f;
    float scaleXToOneWhenGenerateAngleReach = 720;  ///< degrees

    // The asset paths the four materials were named by in the setting file
    // ("Assets/Game/Material/RollOutside.mat"); empty when none was given.
    // The material fields above are filled from these once materials load.
    std::string rollOutsideMaterialPath;
    std::string rollInsideMaterialPath;
    std::string rollSideMaterialPath;
    std::string rollTerminalFaceMaterialPath;
};

}  // namespace game
