// Framework components are behaviours on the framework's root object. Each
// one registers itself when it wakes, so the game can look them up by type
// once at start (FrameworkEntry::GetComponent<T>()).
#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace framework {

class FrameworkComponent : public engine::Behaviour {
public:
    void Awake() override;
    void OnDestroy() override;
};

class FrameworkEntry {
public:
    /// The registered component of type T (or derived), null when none.
    template <typename T>
    static T* GetComponent() {
        for (FrameworkComponent* c : Components())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    static void Register(FrameworkComponent* c);
    static void Unregister(FrameworkComponent* c);
    static const std::vector<FrameworkComponent*>& Components();

private:
    static std::vector<FrameworkComponent*>& Mutable();
};

}  // namespace framework
