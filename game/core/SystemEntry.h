// The registry of game systems: one behaviour in the start-up scene owns
// them all. Every frame it updates the registered systems in registration
// order, then applies the removals and then the additions asked for since
// its last pass, so systems may add and remove systems (themselves too)
// from their own hooks. Everyone else reaches systems through the static
// operations, by id.
#pragma once

#include "engine/core/Component.h"
#include "game/core/SystemBase.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace game {

class SystemEntry : public engine::Behaviour {
public:
    SystemEntry();
    ~SystemEntry() override;

    static SystemEntry* Instance() { return instance; }

    /// Queues the system and calls its OnAdd at once. A system whose id is
    /// already registered (and not being removed) or pending is refused with an
    /// error, and the one in place is kept.
    static void AddSystem(std::shared_ptr<SystemBase> system);
    /// Calls OnRemove at once and queues the removal (registered or not).
    static void RemoveSystem(const std::shared_ptr<SystemBase>& system);
    static void RemoveSystem(SystemBase* system);
    /// Looks in the registered map only: a system that is merely pending is not found.
    static void RemoveSystem(int systemID);
    /// The registered system, else the first pending one with that id, else null.
    static SystemBase* GetSystem(int systemID);
    template <typename T>
    static T* GetSystem(int systemID) {
        return dynamic_cast<T*>(GetSystem(systemID));
    }
    static std::shared_ptr<SystemBase> GetSystemShared(int systemID);
    static bool ContainSystem(int systemID);

    /// The registry's pass; runs in the engine's update phase.
    void Update() override;
    void OnDestroy() override;

    // Introspection for tests and tools.
    size_t RegisteredCount() const { return systemList.size(); }
    size_t PendingAddCount() const { return systemWaitToAddList.size(); }
    size_t PendingRemoveCount() const { return systemWaitToRemoveList.size(); }

private:
    void Pass(float deltaTime);
    bool IsPendingRemoval(const SystemBase* s) const;
    SystemBase* FindRegistered(int id) const;

    static SystemEntry* instance;
    // The map by id, kept in registration order (a vector plus an index).
    std::vector<std::shared_ptr<SystemBase>> systemList;
    std::unordered_map<int, size_t> systemDic;
    std::vector<std::shared_ptr<SystemBase>> systemWaitToAddList;
    std::vector<std::shared_ptr<SystemBase>> systemWaitToRemoveList;
};

}  // namespace game
