// A few seconds after a repair in which walls and blocks are ignored. The
// model blinks meanwhile and is always left visible when this goes.
#pragma once

#include "game/data/ShovelSetting.h"
#include "game/entities/EntityComponentBase.h"

#include <memory>

namespace game {

class ShovelInvincible : public EntityComponentBase {
public:
    explicit ShovelInvincible(std::shared_ptr<ShovelSetting> shovelSetting);
    int ID() const override { return EntityComponentID::ShovelInvincible; }
    void OnComponentAttach() override;
    void OnComponentDetach() override;
    void OnEntityUpdate(float elapseSeconds, float realElapseSeconds) override;

    /// Seconds left; at or below 0 from the start, it never counts down.
    float InvincibleCountDownTimer() const { return invincibleCountDownTimer; }

private:
    std::shared_ptr<ShovelSetting> shovelSetting;
    float invincibleCountDownTimer = 0;
    float flickerTimer = 0;  ///< seconds since the last toggle
    float shownSeconds = 0;  ///< since the repair, for the shield's pulse
};

}  // namespace game
