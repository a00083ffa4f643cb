/*
 * Ties the event pool to the component's life: dispatch on Update, shutdown before unregistering.
 */
#include "framework/event/EventComponent.h"

namespace framework {

void EventComponent::Update() { pool_.Update(); }

// Hands the record over on both paths, so the caller must not use it afterwards.
void EventComponent::FireNotice(GameEventArgs* e) {
    if (auto* ev = FrameworkEntry::GetComponent<EventComponent>())
        ev->Fire(nullptr, e);
    else
        ReferencePool::Release(e);
}

void EventComponent::OnDestroy() {
    pool_.Shutdown();
    FrameworkComponent::OnDestroy();
}

}  // namespace framework
