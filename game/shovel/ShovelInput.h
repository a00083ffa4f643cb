// Turns touches into paring. Fingers are counted, so paring starts with the
// first finger down and the roll is thrown only when the last one lifts.
#pragma once

#include "framework/event/EventArgs.h"
#include "game/entities/EntityComponentBase.h"

#include <cstdint>

namespace game {

class ShovelInput : public EntityComponentBase {
public:
    /// A component dropped while still pending gets no detach hook; it must not stay subscribed.
    ~ShovelInput() override;

    int ID() const override { return EntityComponentID::ShovelInput; }
    void OnComponentAttach() override;
    void OnComponentDetach() override;

    int32_t TouchCount() const { return touchCount; }

    void OnPlayerTouchDown(void* sender, const framework::GameEventArgs& e);
    void OnPlayerTouchUp(void* sender, const framework::GameEventArgs& e);

private:
    void Unsubscribe();

    int32_t touchCount = 0;
    bool subscribed = false;
};

}  // namespace game
