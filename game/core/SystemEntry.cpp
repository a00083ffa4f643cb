#include "game/core/SystemEntry.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace game {

SystemEntry* SystemEntry::instance = nullptr;

SystemEntry::SystemEntry() {
    if (instance) engine::Log::Error("A second system registry was created; the newest one is used");
    instance = this;
}

SystemEntry::~SystemEntry() {
    if (instance == this) instance = nullptr;
}

void SystemEntry::OnDestroy() {
    if (instance == this) instance = nullptr;
}

SystemBase* SystemEntry::FindRegistered(int id) const {
    auto it = systemDic.find(id);
    return it == systemDic.end() ? nullptr : systemList[it->second].get();
}

bool SystemEntry::IsPendingRemoval(const SystemBase* s) const {
    for (auto& r : systemWaitToRemoveList)
        if (r.get() == s) return true;
    return false;
}

void SystemEntry::AddSystem(std::shared_ptr<SystemBase> system) {
    if (!instance) {
        engine::Log::Error("AddSystem: there is no system registry");
        return;
    }
    if (!system) {
        engine::Log::Error("AddSystem: the system is null");
        return;
    }
    int id = system->ID();
    SystemBase* registered = instance->FindRegistered(id);
    bool pendingAdd = std::any_of(instance->systemWaitToAddList.begin(), instance->systemWaitToAddList.end(),
                                  [id](auto& s) { return s->ID() == id; });
    // A registered system on its way out may be replaced in the same frame.
    if ((registered && !instance->IsPendingRemoval(registered)) || pendingAdd) {
        engine::Log::Error("AddSystem: a system with id {} is already registered or pending; the new one is refused",
                           id);
        return;
    }
    instance->systemWaitToAddList.push_back(system);
    system->OnAdd();
}

void SystemEntry::RemoveSystem(const std::shared_ptr<SystemBase>& system) {
    if (!instance || !system) return;
    system->OnRemove();
    instance->systemWaitToRemoveList.push_back(system);
}

void SystemEntry::RemoveSystem(SystemBase* system) {
    if (!instance || !system) return;
    // Keep the system alive until the removal pass, whoever else lets go of it.
    std::shared_ptr<SystemBase> owned;
    for (auto& s : instance->systemList)
        if (s.get() == system) owned = s;
    if (!owned)
        for (auto& s : instance->systemWaitToAddList)
            if (s.get() == system) owned = s;
    if (!owned) {
        // Not ours to keep alive: still run the hook, as for any removal.
        system->OnRemove();
        return;
    }
    RemoveSystem(owned);
}

void SystemEntry::RemoveSystem(int systemID) {
    if (!instance) return;
    auto it = instance->systemDic.find(systemID);
    if (it == instance->systemDic.end()) return;
    RemoveSystem(instance->systemList[it->second]);
}

SystemBase* SystemEntry::GetSystem(int systemID) {
    if (!instance) return nullptr;
    if (SystemBase* s = instance->FindRegistered(systemID)) return s;
    for (auto& s : instance->systemWaitToAddList)
        if (s->ID() == systemID) return s.get();
    return nullptr;
}

std::shared_ptr<SystemBase> SystemEntry::GetSystemShared(int systemID) {
    if (!instance) return nullptr;
    auto it = instance->systemDic.find(systemID);
    if (it != instance->systemDic.end()) return instance->systemList[it->second];
    for (auto& s : instance->systemWaitToAddList)
        if (s->ID() == systemID) return s;
    return nullptr;
}

bool SystemEntry::ContainSystem(int systemID) { return GetSystem(systemID) != nullptr; }

void SystemEntry::Update() { Pass(engine::Time::DeltaTime()); }

void SystemEntry::Pass(float deltaTime) {
    // 1. Update pass over a map that nothing may change meanwhile. A fault
    // ends the pass for this frame; the pending lists wait for the next one.
    for (size_t i = 0; i < systemList.size(); ++i) {
        std::shared_ptr<SystemBase> s = systemList[i];
        try {
            s->OnUpdate(deltaTime);
        } catch (const std::exception& ex) {
            engine::Log::Error("System {} failed in OnUpdate: {}", s->ID(), ex.what());
            return;
        }
    }
    // 2. Removal pass, before additions, so remove-and-replace works in one frame.
    if (!systemWaitToRemoveList.empty()) {
        auto removing = std::move(systemWaitToRemoveList);
        systemWaitToRemoveList.clear();
        for (auto& s : removing) {
            // Only the entry of this very system goes (another with its id may have
            // been registered since).
            auto it = systemDic.find(s->ID());
            if (it == systemDic.end() || systemList[it->second] != s) continue;
            systemList.erase(systemList.begin() + static_cast<long>(it->second));
            systemDic.clear();
            for (size_t i = 0; i < systemList.size(); ++i) systemDic[systemList[i]->ID()] = i;
        }
    }
    // 3. Addition pass.
    if (!systemWaitToAddList.empty()) {
        auto adding = std::move(systemWaitToAddList);
        systemWaitToAddList.clear();
        for (auto& s : adding) {
            int id = s->ID();
            if (systemDic.count(id)) {
                engine::Log::Error("System id {} is already registered; the newcomer is dropped", id);
                continue;
            }
            systemDic[id] = systemList.size();
            systemList.push_back(s);
        }
    }
}

}  // namespace game
