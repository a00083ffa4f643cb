// Keeper of the run's thrown rolls. Every OnRollGenerated hands it the
// thrown roll (the end roll too); it destroys each one once it has fallen
// below the level (y < −50) and destroys all that remain when it is
// removed, so no roll of one run is left lying in the next.
#pragma once

#include "engine/core/Object.h"
#include "framework/event/EventArgs.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"

#include <vector>

namespace game {

class Roll;

class GeneratedRollManageSystem : public SystemBase {
public:
    /// Below this world height a thrown roll is gone for good.
    static constexpr float kFallLimitY = -50.0f;

    GeneratedRollManageSystem() = default;
    /// Dropped without OnRemove (shutdown, tests): still unsubscribes.
    ~GeneratedRollManageSystem() override;
    GeneratedRollManageSystem(const GeneratedRollManageSystem&) = delete;
    GeneratedRollManageSystem& operator=(const GeneratedRollManageSystem&) = delete;

    int ID() const override { return SystemID::GeneratedRollManageSystem; }
    void OnAdd() override;
    void OnUpdate(float deltaTime) override;
    void OnRemove() override;

    /// Destroys every recorded roll and forgets them; the system stays registered.
    void ClearAllRolls();

    /// Thrown rolls in throw order; an entry reads null once its roll is destroyed.
    const std::vector<engine::Ref<Roll>>& AllGeneratedRollList() const { return allGeneratedRollList; }

private:
    void OnRollGenerated(void* sender, const framework::GameEventArgs& e);
    void Unsubscribe();

    std::vector<engine::Ref<Roll>> allGeneratedRollList;
    bool subscribed = false;
};

}  // namespace game
