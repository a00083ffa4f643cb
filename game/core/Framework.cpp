/*
 * Fills the static component pointers from the framework's registry at start and clears them on
 * destruction. Before and after that span the accessors return null, so callers have to test the
 * result, as CameraEntity does before it unsubscribes.
 */
#include "game/core/Framework.h"

#include "framework/core/BaseComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/procedure/ProcedureComponent.h"

namespace game {

framework::BaseComponent* Framework::base = nullptr;
framework::EventComponent* Framework::event = nullptr;
framework::ProcedureComponent* Framework::procedure = nullptr;

void Framework::CacheComponents() {
    using framework::FrameworkEntry;
    base = FrameworkEntry::GetComponent<framework::BaseComponent>();
    event = FrameworkEntry::GetComponent<framework::EventComponent>();
    procedure = FrameworkEntry::GetComponent<framework::ProcedureComponent>();
}

void Framework::Start() { CacheComponents(); }

void Framework::OnDestroy() {
    base = nullptr;
    event = nullptr;
    procedure = nullptr;
}

}  // namespace game
