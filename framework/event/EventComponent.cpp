#include "framework/event/EventComponent.h"

namespace framework {

void EventComponent::Update() { pool_.Update(); }

void EventComponent::OnDestroy() {
    pool_.Shutdown();
    FrameworkComponent::OnDestroy();
}

}  // namespace framework
