/*
 * Collects thrown rolls as their events arrive and destroys them when they drop below the level or
 * when the system is removed. The subscription made in OnAdd fills the list, OnUpdate prunes it,
 * and OnRemove empties it before it unsubscribes. The subscribed flag keeps subscribing and
 * unsubscribing paired, so repeating either one does nothing.
 */
#include "game/level/GeneratedRollManageSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/roll/Roll.h"

namespace game {

using framework::EventHandler;

namespace {
void DestroyRoll(Roll* roll) {
    // The whole object goes: meshes, collider and body with it.
    if (roll && roll->gameObject() && !roll->gameObject()->IsDestroying())
        engine::Object::Destroy(roll->gameObject());
}
}  // namespace

GeneratedRollManageSystem::~GeneratedRollManageSystem() {
    Unsubscribe();
}

void GeneratedRollManageSystem::OnAdd() {
    auto* ev = Framework::Event();
    if (!ev || subscribed) return;
    ev->Subscribe(GameEventID::OnRollGenerated,
                  EventHandler::Bind<&GeneratedRollManageSystem::OnRollGenerated>(this));
    subscribed = true;
}

// Reached from both OnRemove and the destructor; the flag turns the second call into a no-op. If
// the event component is already gone, there is nothing to detach from and just the flag is
// cleared.
void GeneratedRollManageSystem::Unsubscribe() {
    auto* ev = Framework::Event();
    if (subscribed && ev)
        ev->Unsubscribe(GameEventID::OnRollGenerated,
                        EventHandler::Bind<&GeneratedRollManageSystem::OnRollGenerated>(this));
    subscribed = false;
}

void GeneratedRollManageSystem::OnRollGenerated(void*, const framework::GameEventArgs& e) {
    auto* generated = dynamic_cast<const OnRollGeneratedEventArgs*>(&e);
    if (!generated || !generated->roll) return;
    allGeneratedRollList.emplace_back(generated->roll);
}

void GeneratedRollManageSystem::OnUpdate(float) {
    // Backwards, so removing an entry leaves the ones still to visit in place.
    for (size_t i = allGeneratedRollList.size(); i-- > 0;) {
        Roll* roll = allGeneratedRollList[i].Get();
        // The null test comes first because the second test reads through the pointer.
        if (!roll || roll->gameObject()->IsDestroying()) {
            // Destroyed by something else: nothing left to do for it.
            allGeneratedRollList.erase(allGeneratedRollList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Strictly below: a roll at exactly −50 stays, one at −50.1 goes.
        if (roll->transform()->Position().y < kFallLimitY) {
            DestroyRoll(roll);
            allGeneratedRollList.erase(allGeneratedRollList.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void GeneratedRollManageSystem::ClearAllRolls() {
    // DestroyRoll skips null rolls and those already being destroyed, so stale entries need no
    // filtering here.
    for (auto& roll : allGeneratedRollList) DestroyRoll(roll.Get());
    allGeneratedRollList.clear();
}

void GeneratedRollManageSystem::OnRemove() {
    SystemBase::OnRemove();
    ClearAllRolls();
    Unsubscribe();
}

}  // namespace game
