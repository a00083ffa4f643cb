/*
 * Hands over to the game procedure either inside OnEnter, in editor resource mode, or later from
 * the InitResources callback.
 */
#include "game/flow/ProcedureLaunch.h"

#include "framework/core/BaseComponent.h"
#include "framework/procedure/ProcedureManager.h"
#include "framework/resource/ResourceComponent.h"
#include "game/core/Framework.h"
#include "game/flow/ProcedureGame.h"

namespace game {

void ProcedureLaunch::OnEnter(framework::ProcedureManager& owner) {
    ProcedureBase::OnEnter(owner);
    if (Framework::Base() && Framework::Base()->EditorResourceMode()) {
        ChangeProcedure<ProcedureGame>(owner);
        // Leaves before the resource set-up below, whose callback would ask for the same change
        // again.
        return;
    }
    if (auto* resource = Framework::Resource()) {
        framework::ProcedureManager* manager = &owner;
        resource->InitResources([this, manager] {
            // Only if this is still the procedure that asked.
            if (manager->CurrentProcedure() == this) ChangeProcedure<ProcedureGame>(*manager);
        });
    }
}

}  // namespace game
